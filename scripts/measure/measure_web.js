// The web page's cost when idle, for the whole browser (every thread of
// every process of it, from /proc): headless Chromium with software
// compositing, one browser for each page measured, side by side with a blank
// page, a page holding one CSS-blinking element at the cursor's rate and
// pages showing such a blink in other ways, in rounds taken in turn; then
// what Chromium did for a few seconds of some of them, from a trace.
// node measure_web.js SITE_DIR  (PUPPETEER_CORE: where puppeteer-core is;
// MEASURE_SECONDS, MEASURE_ROUNDS: the length of a sample and how many;
// MEASURE_PAGES: a regular expression choosing pages by name;
// MEASURE_BROWSER=firefox: Firefox ESR headless in place of Chromium;
// CHROMIUM_FLAGS: more flags for Chromium, to see what they would change;
// MEASURE_THREADS=N: the N threads that cost most, for each page;
// MEASURE_VIEWPORT: the page's size, 1280x800 unless told).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require(process.env.PUPPETEER_CORE || 'puppeteer-core');
const { serveSite } = require('../../host/web/test/site_server');

const site = path.resolve(process.argv[2] || 'build-web/site');
const seconds = +(process.env.MEASURE_SECONDS || 10);
const rounds = +(process.env.MEASURE_ROUNDS || 3);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Ways a cursor could blink, each alone on a page: which costs least. Each
// changes the picture 70/8 times a second as the cursor does (CHANGE_MS),
// over (or in) a canvas of the game's size.
const CHANGE_MS = 1000 * 8 / 70;
// `script` runs at each change (none when null) with `on` the phase; the
// element over the canvas (`k`) is there unless `cursor` is ''.
const canvasPage = (script, { canvasStyle = '', cursorStyle = '', cursor = 'div', every = CHANGE_MS } = {}) =>
  '<!DOCTYPE html><body style="background:#111"><div style="position:relative">' +
  `<canvas id=c width=720 height=400 style="display:block;${canvasStyle}"></canvas>` +
  (cursor === 'div' ? '<div id=k style="position:absolute;left:90px;top:46px;width:9px;height:2px;background:#aaa;' +
    cursorStyle + '"></div>' : cursor) + '</div>' +
  '<script>const x = c.getContext("2d", { alpha: false }); x.fillStyle = "#00a"; x.fillRect(0, 0, 720, 400);' +
  (script === null ? '' : 'let on = true; setInterval(() => { on = !on; ' + script + ' }, ' + every + ');') + '</script>';
const layer = 'will-change:opacity;contain:strict';

// An animated PNG of `frames` (each RGBA rows of `width` pixels, shown
// `num`/`den` seconds), looping for ever: the browser animates it by itself.
function apng(width, height, frames, num, den) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const u32 = (...xs) => Buffer.concat(xs.map((x) => { const b = Buffer.alloc(4); b.writeUInt32BE(x); return b; }));
  const pixels = (rgba) => {
    const rows = [];
    for (let y = 0; y < height; ++y) rows.push(Buffer.from([0]), rgba.subarray(y * width * 4, (y + 1) * width * 4));
    return zlib.deflateSync(Buffer.concat(rows));
  };
  let seq = 0;
  const fcTL = () => {
    const b = Buffer.alloc(26);
    b.writeUInt32BE(seq++, 0);
    b.writeUInt32BE(width, 4);
    b.writeUInt32BE(height, 8);
    b.writeUInt16BE(num, 20);
    b.writeUInt16BE(den, 22);
    b[24] = 1;  // each frame cleared before the next: none shows through
    return chunk('fcTL', b);
  };
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', Buffer.concat([u32(width, height), Buffer.from([8, 6, 0, 0, 0])])),
    chunk('acTL', u32(frames.length, 0))];
  frames.forEach((rgba, i) => {
    parts.push(fcTL());
    parts.push(i === 0 ? chunk('IDAT', pixels(rgba)) : chunk('fdAT', Buffer.concat([u32(seq++), pixels(rgba)])));
  });
  parts.push(chunk('IEND', Buffer.alloc(0)));
  return Buffer.concat(parts);
}
const cursorShown = Buffer.alloc(9 * 2 * 4, 0xaa);
const cursorHidden = Buffer.alloc(9 * 2 * 4, 0);
const blinkingPng = apng(9, 2, [cursorShown, cursorHidden], 8, 70);

// A worker drawing into a canvas of the page handed to it.
const workerCanvas = (w, h, x, y) => `<script>const o = k.transferControlToOffscreen();` +
  `const w = new Worker(URL.createObjectURL(new Blob([\`onmessage = (e) => { const x = e.data.getContext("2d", { alpha: false });` +
  `x.fillStyle = "#00a"; x.fillRect(0, 0, ${w}, ${h}); let on = true;` +
  `setInterval(() => { on = !on; x.fillStyle = on ? "#aaa" : "#000"; x.fillRect(${x}, ${y}, 9, 2); }, ${CHANGE_MS}); };\`])));` +
  'w.postMessage(o, [o]);</script>';

const references = {
  '/blank.html': '<!DOCTYPE html><title>blank</title><body style="background:#111">',
  // One cell's worth, on and off 70/8 times a second as the cursor is.
  '/blink.html': '<!DOCTYPE html><title>blink</title><style>body{background:#111}' +
    'i{display:block;width:9px;height:2px;background:#aaa;animation:b 228.57ms steps(1) infinite}' +
    '@keyframes b{50%{visibility:hidden}}</style><body><i></i>',
  '/cell.html': canvasPage('x.fillStyle = on ? "#aaa" : "#000"; x.fillRect(90, 46, 9, 2);', { cursor: '' }),
  '/div.html': canvasPage('k.style.visibility = on ? "visible" : "hidden";'),
  '/opacity.html': '<!DOCTYPE html><style>body{background:#111}' +
    'i{display:block;width:9px;height:2px;background:#aaa;animation:b 228.57ms steps(1) infinite}' +
    '@keyframes b{50%{opacity:0}}</style><body><i></i>',
  // What a frame costs apart from what it shows: the timer's wake alone, and
  // a frame asked for with nothing changed in it.
  '/timer.html': canvasPage('', { cursor: '' }),
  '/raf.html': canvasPage('requestAnimationFrame(() => {});', { cursor: '' }),
  // The cursor as a layer of its own over the canvas (9x2 pixels).
  '/layer-opacity.html': canvasPage('k.style.opacity = on ? 1 : 0;', { cursorStyle: layer }),
  '/layer-visibility.html': canvasPage('k.style.visibility = on ? "visible" : "hidden";',
    { cursorStyle: 'will-change:transform;contain:strict' }),
  '/layer-steps.html': '<style>@keyframes b{50%{opacity:0}}</style>' +
    canvasPage(null, { cursorStyle: `${layer};animation:b ${2 * CHANGE_MS}ms steps(1) infinite` }),
  '/layer-opacity-4x.html': canvasPage('k.style.opacity = on ? 1 : 0;', { cursorStyle: layer, every: CHANGE_MS / 4 }),
  '/blinking.png': blinkingPng,
  '/apng.html': canvasPage(null, { cursor: '<img src=blinking.png style="position:absolute;left:90px;top:46px">' }),
  '/apng-layer.html': canvasPage(null, { cursor: `<img src=blinking.png style="position:absolute;left:90px;top:46px;width:9px;height:2px;${layer}">` }),
  // The canvas in a layer of its own, its cell drawn by a timer.
  '/cell-layer.html': canvasPage('x.fillStyle = on ? "#aaa" : "#000"; x.fillRect(90, 46, 9, 2);',
    { canvasStyle: 'will-change:transform', cursor: '' }),
  // A worker's OffscreenCanvas: the cursor's 9x2 over the canvas, or the
  // whole canvas, its cell redrawn.
  '/worker-cursor.html': canvasPage(null, { cursor: '<canvas id=k width=9 height=2 style="position:absolute;left:90px;top:46px"></canvas>' +
    workerCanvas(9, 2, 0, 0) }),
  '/worker-canvas.html': '<!DOCTYPE html><body style="background:#111"><canvas id=k width=720 height=400 style="display:block"></canvas>' +
    workerCanvas(720, 400, 90, 46),
};

// The CPU time of every thread of a process and all its descendants, in
// nanoseconds by thread (/proc/PID/task/TID/schedstat; /proc/PID/stat counts
// 10 ms ticks, too coarse for a tenth of a percent in a sample of seconds),
// with the thread's name and its process's kind (Chromium's --type).
function treeThreads(root) {
  const parent = {};
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent[d] = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
    } catch (e) {}
  }
  const threads = {};
  for (const pid of Object.keys(parent)) {
    let p = pid;
    while (p && p !== '0' && p !== '1' && +p !== root) p = parent[p];
    if (+p !== root) continue;
    try {
      // Chromium's --type=KIND, Firefox's -contentproc ... KIND.
      // (Chromium's children rewrite their command line as one string.)
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).filter(Boolean);
      const type = args.find((a) => a.startsWith('--type='));
      const kind = type ? type.slice(7) : args.includes('-contentproc') ? args[args.length - 1]
        : +pid === root ? 'browser' : 'other';
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const ns = +fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0];
        const name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
        threads[tid] = { ns, name: kind + ' ' + name };
      }
    } catch (e) {}  // gone meanwhile
  }
  return threads;
}

// Seconds of CPU between two such counts: a thread that began meanwhile
// counts from zero, one that ended meanwhile loses only its last moments.
// By thread name, and in all.
function cpuSeconds(before, after) {
  const named = {};
  let ns = 0;
  for (const [tid, t] of Object.entries(after)) {
    const d = t.ns - (before[tid] ? before[tid].ns : 0);
    ns += d;
    named[t.name] = (named[t.name] || 0) + d / 1e9;
  }
  return { all: ns / 1e9, named };
}

// What each page is, how to bring it to the state measured, and how many
// times a second its picture changes (the cursor's rate unless told; the
// game's: its canvas's frames).
const CHANGES = 70 / 8;
const pages = {
  'blank page': { url: '/blank.html', changes: 0 },
  'one CSS-blinking element': { url: '/blink.html', traced: true },
  'a canvas\'s cell drawn by a timer': { url: '/cell.html' },
  'an element over a canvas shown by a timer': { url: '/div.html' },
  'one element blinking by CSS opacity': { url: '/opacity.html', traced: true },
  'a timer alone, nothing drawn': { url: '/timer.html', changes: 0 },
  'a timer asking a frame, nothing changed': { url: '/raf.html' },  // frames asked for
  'a 9x2 layer over a canvas, opacity by a timer': { url: '/layer-opacity.html', traced: true },
  'the same at 4 times the rate': { url: '/layer-opacity-4x.html', changes: 4 * CHANGES },
  'a 9x2 layer, visibility by a timer': { url: '/layer-visibility.html' },
  'a 9x2 layer, CSS steps() opacity': { url: '/layer-steps.html' },
  'an animated PNG over a canvas': { url: '/apng.html' },
  'an animated PNG in a layer of its own': { url: '/apng-layer.html' },
  'a canvas in a layer of its own, a cell by a timer': { url: '/cell-layer.html' },
  'a worker\'s 9x2 OffscreenCanvas over a canvas': { url: '/worker-cursor.html' },
  'a worker\'s whole OffscreenCanvas, a cell redrawn': { url: '/worker-canvas.html' },
  'the game, opening screen': { url: '/?clock=12:00:00', keys: [] },
  'the game, sound question (cursor blinking)': { url: '/?clock=12:00:00', keys: ['Enter'], traced: true },
  'the game, spinner prompt': { url: '/?clock=12:00:00', keys: ['Enter', 'n', '1', 'A', 'Enter'],
    until: /hit any key to start spinner/ },
};

const firefox = process.env.MEASURE_BROWSER === 'firefox';
const chosen = new RegExp(process.env.MEASURE_PAGES || '');

// What Chromium does for the changes of a page over a few seconds, from a
// trace: how many times the canvas was written, the page's compositor began
// a frame and committed one, the display compositor drew, an element of
// the page was painted.
const traced = { seconds: 3, events: {
  'canvas writes': 'Canvas2DResourceProvider::WritePixels', 'BeginFrames': 'Scheduler::BeginFrame',
  'commits': 'Commit', 'frames drawn': 'Display::DrawAndSwap', 'paints': 'Paint' } };
async function trace(page) {
  const file = path.join(require('os').tmpdir(), `torvanel-measure-trace-${process.pid}.json`);
  await page.tracing.start({ path: file, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'viz'] });
  await sleep(traced.seconds * 1000);
  await page.tracing.stop();
  const events = JSON.parse(fs.readFileSync(file, 'utf8')).traceEvents;
  fs.unlinkSync(file);
  return Object.fromEntries(Object.entries(traced.events).map(([what, event]) =>
    [what, events.filter((e) => e.name === event && 'XBIi'.includes(e.ph)).length]));
}

async function measure(base, name, tracing) {
  const p = pages[name];
  const browser = await puppeteer.launch(firefox ? {
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: { 'media.cubeb.force_mock_context': true },
  } : {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-gpu-compositing',
      ...(process.env.CHROMIUM_FLAGS || '').split(' ').filter(Boolean)],
  });
  try {
    const page = await browser.newPage();
    const [width, height] = (process.env.MEASURE_VIEWPORT || '1280x800').split('x').map(Number);
    await page.setViewport({ width, height });
    await page.goto(base + p.url);
    const game = !!p.keys;
    if (game) {
      await page.waitForFunction(() => window.torvanel && window.torvanel.stats.frames > 0);
      for (const k of p.keys) {
        await page.keyboard.press(k);
        await sleep(300);
      }
      if (p.until) {
        await page.waitForFunction((s) => new RegExp(s).test(document.getElementById('screen-text').textContent),
          {}, p.until.source);
      }
    }
    await sleep(2000);  // the page settled, the audio context at rest
    const frames = () => (game ? page.evaluate(() => window.torvanel.stats.frames) : 0);
    const pid = browser.process().pid;
    const f0 = await frames();
    const t0 = treeThreads(pid), w0 = Date.now();
    await sleep(seconds * 1000);
    const t1 = treeThreads(pid), w1 = Date.now();
    const f1 = await frames();
    const used = cpuSeconds(t0, t1), wall = (w1 - w0) / 1000;
    const threads = Object.fromEntries(Object.entries(used.named).map(([n, t]) => [n, 100 * t / wall]));
    return { cpu: 100 * used.all / wall, threads, fps: (f1 - f0) / ((w1 - w0) / 1000),
      trace: tracing ? await trace(page) : undefined };
  } finally {
    await browser.close();
  }
}

(async () => {
  const server = await serveSite(site, references);
  const base = `http://127.0.0.1:${server.address().port}`;
  const results = {};
  for (let r = 0; r < rounds; ++r) {
    for (const name of Object.keys(pages).filter((n) => chosen.test(n))) {
      const tracing = !firefox && r === rounds - 1 && pages[name].traced;
      (results[name] = results[name] || []).push(await measure(base, name, tracing));
    }
  }
  server.close();
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const blank = results['blank page'] && median(results['blank page'].map((x) => x.cpu));
  console.log(`  ${firefox ? 'Firefox' : 'Chromium'}: % of one core for the whole browser, median of ${rounds} samples of ${seconds} s` +
    ' (all samples);\n  by process (mean); what each change of the picture costs above the blank page, in ms of CPU:');
  for (const [name, rs] of Object.entries(results)) {
    const cpu = rs.map((x) => x.cpu);
    const fps = median(rs.map((x) => x.fps));
    const changes = pages[name].keys ? fps : pages[name].changes ?? CHANGES;
    const kinds = {};
    for (const r of rs) {
      for (const [n, t] of Object.entries(r.threads)) {
        const kind = n.split(' ')[0];
        kinds[kind] = (kinds[kind] || 0) + t / rs.length;
      }
    }
    const perChange = blank !== undefined && changes > 0 ? `; ${((median(cpu) - blank) * 10 / changes).toFixed(2)} ms a change` : '';
    console.log(`  ${name.padEnd(50)} ${median(cpu).toFixed(2).padStart(5)} % (${cpu.map((x) => x.toFixed(2)).join(' ')})` +
      (pages[name].keys ? `, ${fps.toFixed(2)} frames/s` : '') + perChange);
    console.log('      ' + Object.entries(kinds).sort((a, b) => b[1] - a[1]).filter(([, t]) => t >= 0.005)
      .map(([k, t]) => `${k} ${t.toFixed(2)}`).join(', '));
    if (process.env.MEASURE_THREADS) {
      // The threads that cost most, on average over the rounds.
      const sum = {};
      for (const r of rs) for (const [n, t] of Object.entries(r.threads)) sum[n] = (sum[n] || 0) + t / rs.length;
      const top = Object.entries(sum).sort((a, b) => b[1] - a[1]).slice(0, +process.env.MEASURE_THREADS || 8);
      console.log('      ' + top.map(([n, t]) => `${n} ${t.toFixed(2)}`).join(', '));
    }
  }
  for (const [name, rs] of Object.entries(results)) {
    const t = rs[rs.length - 1].trace;
    if (!t) continue;
    console.log(`  ${name}, traced for ${traced.seconds} s after the last sample: ` +
      Object.entries(t).map(([what, n]) => `${n} ${what}`).join(', '));
  }
  if (blank !== undefined) {
    console.log(blank < 0.5
      ? `  0.5 % of a core leaves ${(0.5 - blank).toFixed(2)} % above the blank page: ` +
        `${((0.5 - blank) * 10 / CHANGES).toFixed(2)} ms of CPU for each of the cursor's ${CHANGES} changes a second`
      : `  the blank page alone costs more than 0.5 % of a core`);
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
