// A device's page (/room/CODE) and the join page in headless Chromium (and
// Firefox for the picture), against torvanel-party (PARTY_BIN) and a
// synthetic shared screen: a WebSocket client of node's own (run with --experimental-websocket)
// that sends screen messages made of the game's real screens. The pages reach
// the server through a loopback proxy that can cut their connections, as a
// network that fails does. node --experimental-websocket device_test.js
// SITE_DIR SCREEN_BIN PARTY_BIN. TORVANEL_BROWSERS and TORVANEL_WEB_TESTS
// choose as in web_test.js; screenshots go to TORVANEL_SCREENSHOTS.
'use strict';

const assert = require('assert');
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { runTests } = require('./browsers');
const { startProxy } = require('./cut_proxy');

const [site, screenBin, partyBin] = process.argv.slice(2);
const ENDED = 'ended The game has ended: the shared screen has left.';
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'torvanel-device-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const screenshots = process.env.TORVANEL_SCREENSHOTS || path.join(os.tmpdir(), 'torvanel-web-screenshots');

// ---- Real screens: the game's opening and game screens (7 bytes of header, 4,000 of cells) ----
const imageFile = (name) => path.join(site, 'data/main', name);
const cellsOf = (file) => fs.readFileSync(file).subarray(7, 7 + 4000);
const IMAGE_HEAD = fs.readFileSync(imageFile('TORVANEL.OPN')).subarray(0, 7);

// The rasteriser's picture of cells (torvanel-screen png), as base64.
function pngOf(cells) {
  const image = path.join(tmp, 'cells' + Math.random().toString(36).slice(2) + '.scr');
  fs.writeFileSync(image, Buffer.concat([IMAGE_HEAD, cells]));
  execFileSync(screenBin, ['png', image, image + '.png'], { stdio: 'ignore' });
  return fs.readFileSync(image + '.png').toString('base64');
}
// The cells' text, row by row, as torvanel-screen reads it back.
function textOf(cells) {
  const image = path.join(tmp, 'cells' + Math.random().toString(36).slice(2) + '.scr');
  fs.writeFileSync(image, Buffer.concat([IMAGE_HEAD, cells]));
  const source = execFileSync(screenBin, ['text', image], { encoding: 'utf8' }).split('\n');
  const at = source.indexOf('text:');
  return source.slice(at + 1, at + 26).map((r) => r.trimEnd());
}

// ---- Screen messages (docs/party.md) ----
// The header: kind, sequence, the cursor (hidden unless given), blink bits, divisor.
function header(kind, seq, { row = 1, col = 1, shown = false, blink = 0, divisor = 0 } = {}) {
  const h = Buffer.alloc(13);
  h[0] = kind;
  h.writeUInt32LE(seq, 1);
  h[5] = row;
  h[6] = col;
  h[7] = shown ? 1 : 0;
  h[8] = 14;
  h[9] = 15;
  h[10] = blink;
  h.writeUInt16LE(divisor, 11);
  return h;
}
const wholeMessage = (seq, cells, opts) => Buffer.concat([header(1, seq, opts), cells]);
// runs: [[first cell, Buffer of char/attribute pairs]]
function changesMessage(seq, runs, opts) {
  const parts = [header(2, seq, opts)];
  for (const [first, bytes] of runs) {
    const h = Buffer.alloc(3);
    h.writeUInt16LE(first, 0);
    h[2] = bytes.length / 2;
    parts.push(h, bytes);
  }
  return Buffer.concat(parts);
}
// Text in one colour as char/attribute pairs.
const cellsText = (text, attr) => Buffer.from([...Buffer.from(text, 'latin1')].flatMap((c) => [c, attr]));

// ---- The server, and the pages' way to it ----
// torvanel-party on a port of its own: { port, kill, log? }.
async function startServer() {
  const proc = spawn(partyBin, ['--listen', '127.0.0.1', '--port', '0', '--site', site, '--grace-seconds', '2',
    '--join-limit', '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (m) resolve(+m[1]);
    });
    proc.on('exit', (code) => reject(new Error('torvanel-party stopped: ' + code)));
  });
  return { port, kill: () => proc.kill('SIGKILL') };
}

// ---- The synthetic shared screen ----
class SharedScreen {
  static async open(port, code) {
    const s = new SharedScreen();
    s.lines = [];
    // The server takes a WebSocket from a page of its own origin only.
    s.ws = new WebSocket(`ws://127.0.0.1:${port}/room/${code}/screen`, { headers: { Origin: `http://127.0.0.1:${port}` } });
    s.ws.binaryType = 'arraybuffer';
    s.ws.onmessage = (e) => typeof e.data === 'string' && s.lines.push(e.data);
    await new Promise((resolve, reject) => {
      s.ws.onopen = resolve;
      s.ws.onerror = reject;
    });
    s.ws.send('open');
    await s.waitFor(/^opened [0-9a-f]{32}$/);
    return s;
  }
  send(m) {
    this.ws.send(m);
  }
  async waitFor(re, from = 0) {
    const until = Date.now() + 8000;
    while (Date.now() < until) {
      const hit = this.lines.slice(from).find((l) => re.test(l));
      if (hit) return hit;
      await sleep(10);
    }
    assert.fail('the shared screen never got ' + re + ': ' + JSON.stringify(this.lines));
  }
  keys(id) {
    return this.lines.filter((l) => l.startsWith('key ' + id + ' ')).map((l) => l.split(' ').slice(2).map(Number));
  }
}

let nextCode = 0;
function roomCode() {
  const A = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
  let n = ++nextCode + Math.floor(Math.random() * 1e6), s = '';
  for (let i = 0; i < 7; ++i, n = Math.floor(n / 31)) s += A[n % 31];
  return s;
}

// A room of a server of its own, its shared screen, and devices to open.
async function room(ctx) {
  const server = await startServer();
  ctx.owned.push({ close: async () => server.kill() });
  const proxy = await startProxy(server.port);
  ctx.owned.push(proxy);
  const code = roomCode();
  const screen = await SharedScreen.open(server.port, code);
  ctx.owned.push({ close: async () => screen.ws.close() });
  const url = `http://127.0.0.1:${proxy.port}/room/${code}`;
  return { server, proxy, code, screen, url };
}

const state = (page) => page.evaluate(() => window.torvanelDevice.state);
// Waits for the device's state, saying where it stands if it never comes.
async function waitState(page, want, timeout = 8000) {
  try {
    await page.waitForFunction((w) => window.torvanelDevice && window.torvanelDevice.state === w, { timeout, polling: 50 }, want);
  } catch (e) {
    const at = await page.evaluate(() => [window.torvanelDevice && window.torvanelDevice.state,
      document.getElementById('status') && document.getElementById('status').textContent]).catch(() => []);
    assert.fail('the device never became ' + want + ': ' + JSON.stringify(at));
  }
}
async function join(page, name, role = 'player') {
  await waitState(page, 'form');
  await page.type('#name', name);
  await page.click(role === 'player' ? '#play' : '#watch');
  await waitState(page, 'joined');
  return page.evaluate(() => window.torvanelDevice.id);
}

// Pixels of the device's canvas unlike the PNG's.
const canvasDiff = (page, png) => page.evaluate(async (b64) => {
  const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
  const c = document.createElement('canvas');
  c.width = 720;
  c.height = 400;
  c.getContext('2d').drawImage(img, 0, 0);
  const want = c.getContext('2d').getImageData(0, 0, 720, 400).data;
  const got = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 400).data;
  const at = [];
  for (let i = 0; i < want.length; i += 4)
    if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) at.push([(i / 4) % 720, Math.floor(i / 4 / 720)]);
  return at;
}, png);
const textRows = (page) => page.evaluate(() =>
  document.getElementById('screen-text').textContent.split('\n').map((r) => r.trimEnd()));
async function waitForScreens(page, n) {
  await page.waitForFunction((k) => window.torvanelDevice.screens >= k, { timeout: 8000 }, n);
}
async function showsCells(page, cells, what) {
  assert.strictEqual((await canvasDiff(page, pngOf(cells))).length, 0, what + ': pixels differ');
  assert.deepStrictEqual(await textRows(page), textOf(cells), what + ': the text layer');
}

const tests = [];
const test = (name, f, where = ['chromium']) => tests.push({ name, f, where });

test('a device shows the room\'s screen and its changes as the rasteriser draws them, and reads them as text', async (ctx) => {
  const { server, screen, url } = await room(ctx);
  const opening = Buffer.from(cellsOf(imageFile('TORVANEL.OPN')));
  screen.send(wholeMessage(1, opening));  // before the device joins: the server's copy
  const page = await ctx.open(url);
  await join(page, 'ANN');
  await waitForScreens(page, 1);
  await showsCells(page, opening, 'the opening screen');
  // Changes in runs, the last cell among them, between messages that are not screens.
  const changed = Buffer.from(opening);
  const runs = [[3 * 80 + 10, cellsText('DEVICE €', 0x4E)], [1999, cellsText('Z', 0x1F)], [0, cellsText('\xdb\xb0', 0x0C)]];
  for (const [first, bytes] of runs) bytes.copy(changed, 2 * first);
  // A bad screen message never reaches a device (torvanel-party refuses it);
  // the viewer's own checks of them are web_glue_tests'.
  screen.send(changesMessage(2, runs));
  await waitForScreens(page, 2);
  assert.strictEqual(await page.evaluate(() => window.torvanelDevice.bad), 0);
  await showsCells(page, changed, 'after the changes');
  const game = Buffer.from(cellsOf(imageFile('TORVANEL.SCR')));
  screen.send(wholeMessage(3, game));
  await waitForScreens(page, 3);
  await showsCells(page, game, 'the game screen');
  // The cursor and blinking text in the phases the header names.
  const word = [2 * 80 + 40, cellsText('BLINK', 0x8E)];
  const blinking = Buffer.from(game);
  word[1].copy(blinking, 2 * word[0]);
  screen.send(changesMessage(4, [word], { row: 5, col: 30, shown: true }));
  await waitForScreens(page, 4);
  const cursorCell = ([x, y]) => Math.floor(x / 9) === 29 && Math.floor(y / 16) === 4 && y % 16 >= 14;
  const diff = await canvasDiff(page, pngOf(blinking));
  assert.ok(diff.length > 0 && diff.every(cursorCell), 'the cursor alone: ' + JSON.stringify(diff.slice(0, 20)));
  screen.send(changesMessage(5, [], { row: 5, col: 30, shown: true, blink: 1 }));
  await waitForScreens(page, 5);
  assert.deepStrictEqual(await canvasDiff(page, pngOf(blinking)), [], 'the cursor hidden');
  assert.deepStrictEqual(await page.evaluate(() => window.torvanelDevice.drawn), [29 * 9, 4 * 16, 9, 16], 'only the cursor\'s cell drawn');
  screen.send(changesMessage(6, [], { row: 5, col: 30, shown: true, blink: 2 }));
  await waitForScreens(page, 6);
  const hidden = Buffer.from(blinking);
  for (let i = 0; i < 5; ++i) hidden[2 * (word[0] + i)] = 0x20;
  const textHidden = await canvasDiff(page, pngOf(hidden));
  assert.ok(textHidden.length > 0 && textHidden.every(cursorCell), 'the text hidden: ' + JSON.stringify(textHidden.slice(0, 20)));
  // The monochrome display's colours.
  const mono = await ctx.open(url + '?display=mono');
  await join(mono, 'MON', 'watcher');
  await waitForScreens(mono, 1);
  const colours = await mono.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 400).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add(d[i] + ',' + d[i + 1] + ',' + d[i + 2]);
    return [...seen];
  });
  assert.ok(colours.length >= 2 && colours.length <= 3 && colours.every((c) => { const [r, g, b] = c.split(',').map(Number); return g >= r && g >= b; }),
    JSON.stringify(colours));
  assert.deepStrictEqual(page.errors, []);
}, ['chromium', 'firefox']);

test('a player\'s keys arrive at the shared screen with the key table\'s numbers, a held key once, 20 a second at most', async (ctx) => {
  const { screen, url } = await room(ctx);
  screen.send(wholeMessage(1, cellsOf(imageFile('TORVANEL.SCR'))));
  const page = await ctx.open(url);
  const id = await join(page, 'BOB');
  await page.focus('#screen');
  const received = async (n) => {
    const until = Date.now() + 5000;
    while (screen.keys(id).length < n && Date.now() < until) await sleep(10);
    return screen.keys(id);
  };
  await page.keyboard.press('a');
  const [first] = await received(1);
  const num = first[1] & 8;  // the keyboard's Num Lock, as the page reads it
  const cases = [  // [what, how, usage, flags, typed]
    ['a letter', () => page.keyboard.press('a'), 4, num, 97],
    ['Shift+A', async () => {
      await page.keyboard.down('Shift');
      await page.keyboard.press('A');
      await page.keyboard.up('Shift');
    }, 4, 1 | num, 65],
    ['Enter', () => page.keyboard.press('Enter'), 40, num, 0],
    ['F5', () => page.keyboard.press('F5'), 62, num, 0],
    ['Alt+N', async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('n');
      await page.keyboard.up('Alt');
    }, 17, 4 | num, 110],
    ['an é typed in the typing field', async () => {
      await page.focus('#typing');
      await page.keyboard.sendCharacter('é');
      await page.focus('#screen');
    }, 0, 0, 233],
    ['Enter in the typing field, after a character outside the game\'s set', async () => {
      await page.focus('#typing');
      await page.keyboard.sendCharacter('😀');
      await page.keyboard.press('Enter');
      await page.focus('#screen');
    }, 40, 8, 0],
    ['Backspace in the typing field', async () => {
      await page.focus('#typing');
      await page.keyboard.press('Backspace');
      await page.focus('#screen');
    }, 42, 8, 0],
    ['the touch key F5', () => page.click('#touch [data-key="F5"]'), 62, 8, 0],
    ['the touch key Alt+N', () => page.click('#touch [data-key="KeyN+Alt"]'), 17, 12, 0],
    ['the touch key Space', () => page.click('#touch [data-key="Space"]'), 44, 8, 0],
    ['the touch key Y', () => page.click('#touch [data-key="KeyY"]'), 28, 8, 121],
    ['a held key', async () => {
      await page.keyboard.down('b');
      await page.keyboard.down('b');
      await page.keyboard.down('b');
      await page.keyboard.up('b');
    }, 5, num, 98],
  ];
  let n = 1;
  for (const [what, how, usage, flags, typed] of cases) {
    await how();
    const got = await received(++n);
    assert.deepStrictEqual(got[n - 1], [usage, flags, typed], what + ': ' + JSON.stringify(got));
  }
  await sleep(300);
  assert.strictEqual(screen.keys(id).length, n, 'a held key is one key: ' + JSON.stringify(screen.keys(id)));
  // 30 keys at once: 20 go.
  await sleep(1100);
  const t0 = Date.now();
  for (let i = 0; i < 30; ++i) await page.keyboard.press('c');
  const elapsed = Date.now() - t0;
  await sleep(500);
  const cs = screen.keys(id).filter((k) => k[0] === 6).length;
  assert.ok(cs >= 20 && cs <= 20 * Math.ceil(elapsed / 1000), cs + ' keys went in ' + elapsed + ' ms');
  assert.deepStrictEqual(page.errors, []);
});

test('a watcher shows "Watching", has no touch keys and sends nothing', async (ctx) => {
  const { screen, url } = await room(ctx);
  screen.send(wholeMessage(1, cellsOf(imageFile('TORVANEL.SCR'))));
  const page = await ctx.open(url);
  const id = await join(page, 'EVE', 'watcher');
  await screen.waitFor(new RegExp('^joined ' + id + ' watcher EVE$'));
  assert.strictEqual(await page.evaluate(() => document.getElementById('role').textContent), 'Watching');
  assert.ok(await page.evaluate(() => document.getElementById('touch').hidden));
  await page.focus('#screen');
  for (const k of ['a', 'Enter', 'F5', 'Space']) await page.keyboard.press(k);
  await page.click('#screen');
  await sleep(300);
  assert.deepStrictEqual(await page.evaluate(() => window.torvanelDevice.sent), []);
  assert.deepStrictEqual(screen.keys(id), []);
  assert.deepStrictEqual(page.errors, []);
});

test('a device that drops rejoins with its token as the same ID, as after a reload; removed, it is told and joins afresh', async (ctx) => {
  const { proxy, screen, url } = await room(ctx);
  const cells = cellsOf(imageFile('TORVANEL.SCR'));
  screen.send(wholeMessage(1, cells));
  const page = await ctx.open(url);
  const id = await join(page, 'DAN');
  await screen.waitFor(new RegExp('^joined ' + id + ' player DAN$'));
  let from = screen.lines.length;
  proxy.cut();
  await page.waitForFunction(() => /reconnecting/.test(document.getElementById('status').textContent));
  await screen.waitFor(new RegExp('^joined ' + id + ' player DAN$'), from);
  await waitState(page, 'joined');
  assert.strictEqual(await page.evaluate(() => window.torvanelDevice.id), id);
  await page.focus('#screen');
  await page.keyboard.press('y');
  await screen.waitFor(new RegExp('^key ' + id + ' 28 '));
  from = screen.lines.length;
  await page.reload();
  await screen.waitFor(new RegExp('^joined ' + id + ' player DAN$'), from);
  await page.waitForFunction(() => window.torvanelDevice.state === 'joined' && window.torvanelDevice.screens >= 1);
  assert.strictEqual(await page.evaluate(() => window.torvanelDevice.id), id);
  await showsCells(page, cells, 'after the reload');
  screen.send('remove ' + id);
  await page.waitForFunction(() => window.torvanelDevice.state === 'removed');
  assert.strictEqual(await page.evaluate(() => document.getElementById('status').textContent),
    'Removed from the room by the shared screen.');
  await page.reload();
  await waitState(page, 'form');
  assert.deepStrictEqual(page.errors, []);
});

test('each end is said in one line of text: the game ended, a room that does not exist, the server gone', async (ctx) => {
  const { server, screen, url, code } = await room(ctx);
  const page = await ctx.open(url);
  await join(page, 'FAY');
  const status = () => page.evaluate(() => {
    const s = document.getElementById('status');
    return { text: s.textContent, elements: s.children.length };
  });
  screen.send('end');
  await page.waitForFunction(() => window.torvanelDevice.state === 'ended');
  assert.deepStrictEqual(await status(), { text: ENDED.slice('ended '.length), elements: 0 });
  const none = await ctx.open(url.replace(code, '2345678'));
  await none.waitForFunction(() => window.torvanelDevice.state === 'form');
  await none.type('#name', 'GUS');
  await none.click('#play');
  await none.waitForFunction(() => window.torvanelDevice.state === 'refused');
  assert.match((await none.evaluate(() => document.getElementById('status').textContent)), /^There is no room 2345678: /);
  // A new room on the same server, then the server killed.
  const other = roomCode();
  const again = await SharedScreen.open(server.port, other);
  ctx.owned.push({ close: async () => again.ws.close() });
  const left = await ctx.open(url.replace(code, other));
  await join(left, 'HAL');
  server.kill();
  await left.waitForFunction(() => window.torvanelDevice.state === 'gone', { timeout: 10000 });
  assert.match((await left.evaluate(() => document.getElementById('status').textContent)), /^The server is gone: /);
  for (const p of [page, none]) assert.deepStrictEqual(p.errors, []);
});

test('the join page takes a code in either case with blanks and dashes, and refuses what is not one', async (ctx) => {
  const { url, code } = await room(ctx);
  const base = url.replace('/room/' + code, '');
  const page = await ctx.open('about:blank');
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(base + '/join');
  for (const bad of ['23ABCD', 'OIL2345', '23ABCD45']) {
    await page.evaluate(() => (document.getElementById('code').value = ''));
    await page.type('#code', bad);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('code-problem').hidden);
    assert.strictEqual(new URL(page.url()).pathname, '/join', bad);
  }
  fs.mkdirSync(screenshots, { recursive: true });
  await page.screenshot({ path: path.join(screenshots, 'join-390x844.png') });
  const typed = code.slice(0, 2).toLowerCase() + ' ' + code.slice(2, 5) + '-' + code.slice(5).toLowerCase();
  await page.evaluate(() => (document.getElementById('code').value = ''));
  await page.type('#code', typed);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  assert.strictEqual(new URL(page.url()).pathname, '/room/' + code);
  await waitState(page, 'form');
  assert.deepStrictEqual(page.errors, []);
});

test('the name field refuses what the game cannot write, and a blank name', async (ctx) => {
  const { url } = await room(ctx);
  const page = await ctx.open(url);
  await waitState(page, 'form');
  const seen = () => page.evaluate(() => ({
    value: document.getElementById('name').value,
    problem: document.getElementById('name-problem').hidden ? '' : document.getElementById('name-problem').textContent,
  }));
  await page.type('#name', 'A');
  for (const refused of ['☺', '€', '😀']) {
    await page.keyboard.sendCharacter(refused);
    const now = await seen();
    assert.strictEqual(now.value, 'A', refused);
    assert.match(now.problem, new RegExp('cannot write ' + refused), refused);
  }
  await page.type('#name', 'ß é');
  assert.deepStrictEqual(await seen(), { value: 'Aß é', problem: '' });
  await page.evaluate(() => (document.getElementById('name').value = '   '));
  await page.click('#play');
  await page.waitForFunction(() => /1 to 8/.test(document.getElementById('name-problem').textContent));
  assert.strictEqual(await state(page), 'form');
  assert.deepStrictEqual(page.errors, []);
});

test('the speaker is muted until asked for, then sounds the tone the header names', async (ctx) => {
  const { screen, url } = await room(ctx);
  const page = await ctx.open(url);
  await join(page, 'IVY');
  screen.send(wholeMessage(1, cellsOf(imageFile('TORVANEL.SCR')), { divisor: 2711 }));
  await waitForScreens(page, 1);
  const hz = await page.evaluate(() => window.torvanelDevice.toneHz);
  assert.ok(Math.abs(hz - 1193182 / 2711) < 0.01, String(hz));
  assert.strictEqual(await page.evaluate(() => window.torvanelDevice.audioState()), 'none');
  await page.click('#sound');
  await page.waitForFunction(() => window.torvanelDevice.audioState() === 'running');
  assert.strictEqual(await page.$eval('#sound', (b) => b.getAttribute('aria-pressed')), 'true');
  screen.send(changesMessage(2, [], { divisor: 0 }));
  await page.waitForFunction(() => window.torvanelDevice.toneHz === 0);
  assert.deepStrictEqual(page.errors, []);
});

test('a device that loses its room falls silent, and sounds the room\'s tone again once back', async (ctx) => {
  const { proxy, screen, url } = await room(ctx);
  const page = await ctx.open(url);
  await join(page, 'JOY');
  await page.click('#sound');
  screen.send(wholeMessage(1, cellsOf(imageFile('TORVANEL.SCR')), { divisor: 2711 }));
  await waitForScreens(page, 1);
  const gain = () => page.evaluate(() => window.torvanelDevice.audioGain());
  const sounds = (on) => page.waitForFunction((o) => (window.torvanelDevice.audioGain() > 0.04) === o, { timeout: 5000 }, on);
  await sounds(true);
  proxy.cut();  // the tone it last heard of may have stopped meanwhile
  await page.waitForFunction(() => window.torvanelDevice.state !== 'joined');
  await sounds(false).catch(async () => assert.fail('still sounding after the drop: gain ' + (await gain())));
  await waitState(page, 'joined');
  await sounds(true).catch(async () => assert.fail('silent after the rejoin: gain ' + (await gain())));
  assert.deepStrictEqual(page.errors, []);
});

test('a device\'s page takes no lock and keeps nothing but its token; the page\'s offline worker leaves a room to the server', async (ctx) => {
  const { url, code } = await room(ctx);
  const page = await ctx.open(url);
  await join(page, 'LEE');
  const kept = () => page.evaluate(async () => ({
    locks: (await navigator.locks.query()).held.map((l) => l.name),
    databases: (await indexedDB.databases()).map((d) => d.name),
    local: localStorage.length,
    session: Object.keys(sessionStorage),
  }));
  assert.deepStrictEqual(await kept(), { locks: [], databases: [], local: 0, session: ['torvanel-device-' + code] });
  // The game's page of the same site installs its worker; the device's page
  // and the join page still come from the server, not from its cache.
  const game = await ctx.openBeside(page, url.replace('/room/' + code, '/?clock=12:00:00'));
  await game.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller);
  }, { timeout: 20000 });
  await page.bringToFront();
  await page.reload();
  await waitState(page, 'joined');
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the device page');
  await page.goto(url.replace('/room/' + code, '/join'));
  await page.waitForSelector('#code');
  assert.strictEqual(await page.title(), 'TORVANEL 95 - join a game');
  assert.deepStrictEqual(page.errors, []);
});

test('a phone upright and on its side and a laptop: a whole scale, the keys in view; the accessibility tree', async (ctx) => {
  fs.mkdirSync(screenshots, { recursive: true });
  const { screen, url } = await room(ctx);
  const cells = cellsOf(imageFile('TORVANEL.SCR'));
  screen.send(wholeMessage(1, cells, { row: 3, col: 20, shown: true }));
  const cases = [
    { width: 390, height: 844, deviceScaleFactor: 3, phone: true },
    { width: 844, height: 390, deviceScaleFactor: 3, phone: true },
    { width: 1280, height: 800, deviceScaleFactor: 1 },
  ];
  for (const c of cases) {
    const page = await ctx.open('about:blank');
    const { phone, ...viewport } = c;
    await page.setViewport({ ...viewport, isMobile: !!phone, hasTouch: !!phone });
    await page.goto(url);
    const name = `device-${c.width}x${c.height}`;
    await waitState(page, 'form');
    await page.screenshot({ path: path.join(screenshots, name + '-form.png') });
    await join(page, 'KIM');
    await waitForScreens(page, 1);
    await sleep(200);
    await page.screenshot({ path: path.join(screenshots, name + '.png') });
    const at = await page.evaluate(() => {
      const r = (el) => el.getBoundingClientRect();
      const canvas = document.getElementById('screen');
      const keys = [...document.querySelectorAll('#touch button, #typing')];
      return {
        scale: r(canvas).width * devicePixelRatio / canvas.width,
        canvas: r(canvas).toJSON(),
        keysOut: keys.filter((k) => r(k).right > innerWidth + 0.5 || r(k).bottom > innerHeight + 0.5).map((k) => k.textContent || k.id),
        cut: keys.filter((k) => k.scrollWidth > k.clientWidth).map((k) => k.textContent || k.id),
        width: innerWidth, height: innerHeight,
        scrollX: document.documentElement.scrollWidth > innerWidth,
      };
    });
    const what = name + ' ' + JSON.stringify(at);
    assert.strictEqual(at.scale, Math.round(at.scale), what);
    assert.ok(at.scale >= 1 && at.canvas.right <= at.width && at.canvas.bottom <= at.height && !at.scrollX, what);
    assert.deepStrictEqual(at.keysOut, [], what);
    assert.deepStrictEqual(at.cut, [], what);
    if (c.width === 1280) {
      const tree = await page.accessibility.snapshot({ interestingOnly: false });
      fs.writeFileSync(path.join(screenshots, 'device-accessibility.json'), JSON.stringify(tree, null, 1));
      const all = [];
      const walk = (n) => {
        all.push(n);
        (n.children || []).forEach(walk);
      };
      walk(tree);
      const app = all.find((n) => n.role === 'application');
      assert.ok(app && /TORVANEL 95/.test(app.name), JSON.stringify(app));
      assert.ok(all.some((n) => n.role === 'log' && n.name === 'The game says'));
      assert.ok(all.some((n) => n.role === 'button' && /^Sound is off/.test(n.name)));
      assert.ok(all.some((n) => n.role === 'button' && n.name === 'Alt+N'));
      const lines = await page.evaluate(() => document.getElementById('screen-lines').textContent);
      assert.ok(lines.length > 100 && !/[─│┌┐└┘├┤▓█■]/.test(lines), lines);
    }
    assert.deepStrictEqual(page.errors, [], what);
  }
});

(async () => {
  const { passed, failed } = await runTests(tests, { wanted: (t, name) => t.where.includes(name) });
  console.log(`device pages: ${passed} passed, ${failed} failed`);
  fs.rmSync(tmp, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
