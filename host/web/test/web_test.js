// The page in headless Chromium and Firefox ESR (Debian's, both driven by
// puppeteer-core, Firefox over WebDriver BiDi): node web_test.js SITE_DIR
// SIM_BIN INSTALL_BIN SCREEN_BIN QUESTIONS_BIN. Every test runs in each
// browser (TORVANEL_BROWSERS=chromium or firefox for one; TORVANEL_WEB_TESTS=
// a pattern of names for some), and each page a
// test opens has a profile of its own: a browser context in Chromium, a
// browser in Firefox, whose pages of one window hide each other (and a
// hidden page holds the game's clock). The figures of a run go to standard
// output.
'use strict';

const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serveSite } = require('./site_server');

const [site, simBin, installBin, screenBin, questionsBin] = process.argv.slice(2);
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'torvanel-web-'));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- A static server of the site, as any host serves it ----
// `changes`: files served in place of the site's, by path ('/sw.js').
const serve = (changes = {}) => serveSite(site, changes);

// ---- The sim's screens for the same keys ----
function simScreens(script, attrs) {
  const dir = path.join(tmp, 'sim' + Math.random().toString(36).slice(2));
  execFileSync(installBin, [dir], { stdio: 'ignore' });
  fs.writeFileSync(path.join(dir, 'keys.txt'), script);
  const args = ['--keys', 'keys.txt', '--out', 'screens.txt'];
  if (attrs) args.push('--attrs');
  execFileSync(simBin, args, { cwd: dir, stdio: 'ignore' });
  const out = fs.readFileSync(path.join(dir, 'screens.txt'), 'utf8');
  const rows = attrs ? 50 : 25;
  const screens = [];
  const lines = out.split('\n');
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i].startsWith('--- tick')) screens.push(lines.slice(i + 1, i + 1 + 25).join('\n'));
  }
  return { screens, file: path.join(dir, 'screens.txt'), rows };
}

// ---- The browsers: a profile of its own for each page (browsers.js) ----
const { answersOf, asRoot, browsers, openManual, press, puppeteer, runTests, watched } = require('./browsers');

async function upload(page, selector, file) {
  await (await page.$(selector)).uploadFile(file);
}

const screenText = (page) => page.evaluate(() => document.getElementById('screen-text').textContent);

async function waitForScreen(page, want, what) {
  const until = Date.now() + 8000;
  let got;
  while (Date.now() < until) {
    got = await screenText(page);
    if (got === want && (await page.evaluate(() => window.torvanel.lookingForKey))) return;
    await sleep(20);
  }
  assert.fail(what + ': the page shows\n' + got + '\nthe sim\n' + want);
}

const tests = [];
const test = (name, f) => tests.push({ name, f });
let base;
const figures = {};

// The steps of a scripted start: the sim's key, then the page's keys.
const steps = [
  ['Enter', ['Enter']],
  ['key n', ['n']],
  ['type 1', ['1']],
  ['type ANN', ['Shift+A', 'Shift+N', 'Shift+N']],
  ['Backspace', ['Backspace']],
];

test('the page loads without a console error and shows the opening screen', async (ctx) => {
  const t0 = Date.now();
  const page = await ctx.open(base);
  const opening = simScreens('').screens.pop();
  await waitForScreen(page, opening, 'the opening screen');
  figures[ctx.name].loadToFirstScreenMs = Date.now() - t0;
  await sleep(300);
  assert.deepStrictEqual(page.errors, []);
});

test('a scripted start reads the sim\'s screen at each prompt', async (ctx) => {
  const script = steps.map(([k]) => k + '\nwait 5\nscreen\n').join('');
  const { screens } = simScreens(script);
  const page = await ctx.open(base);
  await waitForScreen(page, simScreens('').screens.pop(), 'the opening screen');
  for (let i = 0; i < steps.length; ++i) {
    for (const k of steps[i][1]) await press(page, k);
    await waitForScreen(page, screens[i], 'after ' + steps[i][0]);
    if (i === 0) {
      // The screen reader hears the question asked, not the wheel or the indicators.
      const live = await page.evaluate(() => document.getElementById('live').textContent);
      assert.ok(live.includes('Do you want the sound on (Y/N)?'), live);
      assert.ok(!/Points|Sound ON|1000|▓/.test(live), live);
    }
  }
  assert.deepStrictEqual(page.errors, []);
});

test('the canvas at a prompt is the rasteriser\'s picture of the sim\'s screen', async (ctx) => {
  const sim = simScreens('Enter\nwait 5\nscreen\n', true);
  const png = path.join(tmp, 'prompt.png');
  execFileSync(screenBin, ['png', '--screen', '1', sim.file, png], { stdio: 'ignore' });
  const page = await ctx.open(base);
  await waitForScreen(page, simScreens('').screens.pop(), 'the opening screen');
  await page.keyboard.press('Enter');
  await waitForScreen(page, sim.screens[0], 'the sound question');
  const diff = await page.evaluate(async (b64) => {
    const img = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const c = new OffscreenCanvas(720, 400);
    c.getContext('2d').drawImage(img, 0, 0);
    const want = c.getContext('2d').getImageData(0, 0, 720, 400).data;
    const got = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 400).data;
    // The cursor's cell blinks: it is left out.
    const [row, col] = window.torvanel.cursorCell();
    let n = 0;
    for (let y = 0; y < 400; ++y)
      for (let x = 0; x < 720; ++x) {
        if (Math.floor(y / 16) === row - 1 && Math.floor(x / 9) === col - 1) continue;
        const i = (y * 720 + x) * 4;
        if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) ++n;
      }
    return n;
  }, fs.readFileSync(png).toString('base64'));
  assert.strictEqual(diff, 0, diff + ' pixels differ');
});

test('the audio context runs after the first key', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await page.evaluate(() => document.getElementById('sound-note').hidden), false);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.torvanel.audioState() === 'running');
  await page.waitForFunction(() => document.getElementById('sound-note').hidden);
});

test('the audio context rests through a silence and wakes at the next tone', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.torvanel.audioState() === 'running');
  // Silent at the sound question: the context rests, and the page asks for no click.
  await page.waitForFunction(() => window.torvanel.audioState() === 'suspended');
  assert.strictEqual(await page.evaluate(() => document.getElementById('sound-note').hidden), true);
  await page.keyboard.press('y');
  await onePlayerToTheTurn(page, 'A');
  await page.waitForFunction(() => window.torvanel.audioState() === 'suspended');
  // The spinner's clicks wake it.
  const woken = await page.evaluate(() => window.torvanel.stats.wakeMs.length);
  await page.keyboard.press('x');
  await page.waitForFunction((n) => window.torvanel.stats.wakeMs.length > n, {}, woken);
  assert.strictEqual(await page.evaluate(() => window.torvanel.audioState()), 'running');
  assert.strictEqual(await page.evaluate(() => document.getElementById('sound-note').hidden), true);
  figures[ctx.name].audioWakeMs = (await page.evaluate(() => window.torvanel.stats.wakeMs)).map((x) => +x.toFixed(1));
  assert.deepStrictEqual(page.errors, []);
});

test('restored data is kept over a reload', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  // A table of high scores of our own, restored from a file: written, and the
  // page reloads.
  const win = Buffer.from('high scores of a test');
  const bundle = path.join(tmp, 'data.json');
  fs.writeFileSync(bundle, JSON.stringify({ torvanel: 1, files: { 'main/TORVANEL.WIN': win.toString('base64') } }));
  const reloaded = page.waitForNavigation();
  await upload(page, '#restore', bundle);
  await reloaded;
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await readStored(page, 'TORVANEL.WIN'), win.toString());
  assert.deepStrictEqual(page.errors, []);
});


// The correct letter of each record of the shipped bank, as its list says.
const correctLetter = answersOf(questionsBin, path.join(site, 'data/main/TORVANEL.ANS'));

const readStored = (page, name) =>
  page.evaluate((n) => new TextDecoder().decode(FS.readFile('/data/main/' + n)), name);

// Waits for the game to look for a key with `want` on its screen.
async function waitForPrompt(page, want, what) {
  try {
    await page.waitForFunction((source) => window.torvanel.lookingForKey &&
      new RegExp(source).test(document.getElementById('screen-text').textContent), { timeout: 15000 }, want.source);
  } catch (e) {
    assert.fail(what + ': the page shows\n' + (await screenText(page)) + '\n' +
      (await page.evaluate(() => document.getElementById('ended-message').textContent)));
  }
}

// From the players question: one player, named NAME (capitals), to the turn's prompt.
async function onePlayerToTheTurn(page, name) {
  await waitForPrompt(page, /How many players/, 'the players question');
  await page.keyboard.press('1');
  await waitForPrompt(page, /Player #1/, 'the name');
  for (const ch of name) await press(page, 'Shift+' + ch);
  await press(page, 'Enter');
  await waitForPrompt(page, /hit any key to start spinner/, 'the turn');
}

// One player, one turn answered right, then Escape to the end, and out.
async function playToTheFarewell(page, name) {
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  await page.keyboard.press('x');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  await page.keyboard.press('n');
  await onePlayerToTheTurn(page, name);
  await page.keyboard.press('x');
  await sleep(300);
  await page.keyboard.press('s');
  await page.waitForFunction(() => /Question +\d+/.test(document.getElementById('screen-text').textContent));
  const record = +/Question +(\d+)/.exec(await screenText(page))[1];
  const { question, letter } = correctLetter(record);
  // The countdown polls for the key once its first step is gone from the time bar.
  await page.waitForFunction((q) => {
    const text = document.getElementById('screen-text').textContent;
    return text.includes(q) && text.includes('│ ▓ │');
  }, {}, question.split(' ').slice(0, 2).join(' '));
  await page.keyboard.press(letter);
  await waitForPrompt(page, /hit any key to start spinner/, 'the next turn');
  await page.keyboard.press('Escape');
  await waitForPrompt(page, /Play again \(Y\/N\)/, 'the winner');
  await page.keyboard.press('n');
  await waitForPrompt(page, /Exit to DOS \(Y\/N\)/, 'the last question');
  await page.keyboard.press('y');
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  assert.strictEqual(await page.evaluate(() => window.torvanel.endedStatus), 0);
  assert.strictEqual(await page.evaluate(() => document.getElementById('ended-message').textContent), '');
}

test('the high scores of games played to the farewell are kept over Play again, even from files stored unreadable', async (ctx) => {
  const page = await ctx.open(base);
  await playToTheFarewell(page, 'ANN');
  assert.match(await readStored(page, 'TORVANEL.WIN'), /^ANN\r\n +\d+ \r\n/);
  await sleep(300);  // the sync after the game's last write
  let reloaded = page.waitForNavigation();
  await page.click('#play-again');
  await reloaded;
  await playToTheFarewell(page, 'BOB');
  assert.match(await readStored(page, 'TORVANEL.WIN'), /(ANN|BOB)\r\n +\d+ \r\n(ANN|BOB)\r\n/);
  // Files as an older page stored them, with no permission at all: mended.
  await page.evaluate(() => new Promise((resolve) => {
    for (const f of ['TORVANEL.WIN', 'TORVANEL.CFG', 'TORVANEL.QUE']) FS.chmod('/data/main/' + f, 0);
    FS.syncfs(false, resolve);
  }));
  reloaded = page.waitForNavigation();
  await page.reload();
  await reloaded;
  await playToTheFarewell(page, 'CY');
  assert.match(await readStored(page, 'TORVANEL.WIN'), /CY\r\n/);
  const modes = await page.evaluate(() => FS.readdir('/data/main').filter((f) => f[0] !== '.')
    .map((f) => f + ' ' + (FS.stat('/data/main/' + f).mode & 0o777).toString(8)));
  for (const m of modes) assert.match(m, / 6[46][46]$/, modes.join(', '));
  assert.deepStrictEqual(page.errors, []);
});

test('a second tab is told a game runs in another', async (ctx) => {
  const first = await ctx.open(base);
  await first.waitForFunction(() => window.torvanel.stats.frames > 0);
  const second = await ctx.openBeside(first, base);
  await second.waitForFunction(() => /another tab/.test(document.getElementById('problem').textContent));
  assert.strictEqual(await second.evaluate(() => window.torvanel.stats.frames), 0);
});

test('a hidden page stops the game\'s time', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  const hide = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await sleep(100);
  const before = await page.evaluate(() => window.torvanel.gameMs());
  await sleep(600);
  const held = await page.evaluate(() => window.torvanel.gameMs());
  await hide(false);
  await sleep(300);
  const after = await page.evaluate(() => window.torvanel.gameMs());
  assert.ok(held - before < 60, 'held ' + (held - before) + ' ms');
  assert.ok(after - held > 200, 'went on ' + (after - held) + ' ms');
});

test('a bank source of the player\'s own is built and played; a bad one shows its errors', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  const bad = path.join(tmp, 'mine.txt');
  fs.writeFileSync(bad, 'subject: Tests\nQ: A question without answers\n');
  await upload(page, '#own-bank', bad);
  await page.waitForFunction(() => /mine\.txt:\d+: /.test(document.getElementById('bank-problem').textContent));
  assert.strictEqual(await page.evaluate(() => window.torvanel.bank), 'main');
  const good = path.join(tmp, 'good.txt');
  let src = 'subject: Tests\n';
  for (let i = 1; i <= 3; ++i) src += `Q: Test question number ${i}?\n*A: Right\nB: Wrong\nC: Wrong too\nD: Not this\n\n`;
  fs.writeFileSync(good, src);
  const reloaded = page.waitForNavigation();
  await upload(page, '#own-bank', good);
  await reloaded;
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await page.evaluate(() => window.torvanel.bank), 'own');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /sound on/.test(document.getElementById('screen-text').textContent));
});

// The bank a player's upload makes, or what the page says of it.
async function uploadBank(page, file) {
  const t0 = Date.now();
  await upload(page, '#own-bank', file);
  await page.waitForFunction(() => !/^Building /.test(document.getElementById('bank-problem').textContent) &&
    (!document.getElementById('bank-problem').hidden || window.torvanel.bank === 'own'), { timeout: 30000 })
    .catch(() => {});
  return { said: await page.evaluate(() => document.getElementById('bank-problem').textContent), ms: Date.now() - t0 };
}

test('a bank, CSV, Aiken or JSON of the player\'s own is told by what it holds, not by its name', async (ctx) => {
  const dir = path.join(tmp, 'kinds');
  fs.mkdirSync(dir, { recursive: true });
  let src = 'subject: Tests\n';
  for (let i = 1; i <= 3; ++i) src += `Q: Kind question number ${i}?\n*A: Right\nB: Wrong\nC: Wrong too\nD: Not this\n\n`;
  fs.writeFileSync(path.join(dir, 'source.txt'), src);
  execFileSync(questionsBin, ['build', path.join(dir, 'source.txt'), '-o', path.join(dir, 'bank.bin')], { stdio: 'ignore' });
  for (const kind of ['csv', 'aiken', 'json'])
    execFileSync(questionsBin, ['export', '--' + kind, path.join(dir, 'bank.bin'), '-o', path.join(dir, kind + '.txt')],
      { stdio: 'ignore' });
  const page = await ctx.open(base);
  for (const name of ['bank.bin', 'csv.txt', 'aiken.txt', 'json.txt']) {
    if (await page.evaluate(() => window.torvanel.bank) === 'own') {
      await page.evaluate(() => localStorage.setItem('torvanel-bank', 'main'));
      await page.reload();
    }
    await page.waitForFunction(() => window.torvanel.stats.frames > 0);
    const reloaded = page.waitForNavigation({ timeout: 10000 });
    await upload(page, '#own-bank', path.join(dir, name));
    await reloaded.catch(async () =>
      assert.fail(name + ': ' + (await page.evaluate(() => document.getElementById('bank-problem').textContent))));
    await page.waitForFunction(() => window.torvanel.stats.frames > 0);
    assert.strictEqual(await page.evaluate(() => window.torvanel.bank), 'own', name);
  }
});

test('an upload too large, or one the tool cannot build, is said and the bank kept; none freezes the page', async (ctx) => {
  const dir = path.join(tmp, 'faults');
  fs.mkdirSync(dir, { recursive: true });
  // Two megabytes of short plain lines, no ANSWER: among them.
  fs.writeFileSync(path.join(dir, 'plain.txt'), 'plain text\n'.repeat(2e6 / 11));
  // 60 MB of commas: more than the page's memory can build.
  fs.writeFileSync(path.join(dir, 'commas.csv'), Buffer.alloc(60e6, ','));
  // Over 64 MiB: refused unread (a sparse file).
  const big = path.join(dir, 'big.txt');
  fs.writeFileSync(big, '');
  fs.truncateSync(big, (64 << 20) + 1);
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  const figure = figures[ctx.name];
  const plainUpload = await uploadBank(page, path.join(dir, 'plain.txt'));
  figure.plainUploadMs = plainUpload.ms;
  assert.match(plainUpload.said, /^plain\.txt:/);
  const commas = await uploadBank(page, path.join(dir, 'commas.csv'));
  figure.commasUploadMs = commas.ms;
  assert.match(commas.said, /^commas\.csv:/);
  const large = await uploadBank(page, big);
  assert.strictEqual(large.said, 'big.txt: too large to build here (the page takes up to 64 MiB)');
  assert.strictEqual(await page.evaluate(() => window.torvanel.bank), 'main');
  // The game still plays in the bank it had.
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  assert.deepStrictEqual(page.errors, []);
});

test('F1 twice opens the manual beside the game, which waits until it is closed', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  await openManual(page);
  await page.waitForFunction(() => document.getElementById('manual-text').textContent.length > 1000);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('manual').hidden);
  assert.deepStrictEqual(page.errors, []);
});

test('idle at a prompt: no frame drawn but the cursor\'s blink; the time from a key to the canvas', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  await page.keyboard.press('Enter');
  await sleep(500);
  // The time the page's tasks took, where the browser tells it (Chromium's CDP).
  const cdp = ctx.name === 'chromium' ? await page.createCDPSession() : null;
  const taskSeconds = async () => {
    if (!cdp) return 0;
    const m = await cdp.send('Performance.getMetrics');
    return m.metrics.find((x) => x.name === 'TaskDuration').value;
  };
  if (cdp) await cdp.send('Performance.enable');
  const t0 = await taskSeconds();
  const f0 = await page.evaluate(() => window.torvanel.stats.frames);
  await sleep(3000);
  const t1 = await taskSeconds();
  const f1 = await page.evaluate(() => window.torvanel.stats.frames);
  const figure = figures[ctx.name];
  if (cdp) figure.idleCpuPercent = +(100 * (t1 - t0) / 3).toFixed(2);
  figure.idleFramesPerSecond = +((f1 - f0) / 3).toFixed(1);
  // The cursor's blink (70/8 changes a second) is all that is drawn.
  assert.ok((f1 - f0) / 3 <= 9, (f1 - f0) / 3 + ' frames a second');
  const lat = [];
  for (const k of ['n', 'Backspace']) {
    await page.evaluate(() => (window.torvanel.stats.keyToCanvas = []));
    await page.keyboard.press(k);
    await sleep(300);
    lat.push(...(await page.evaluate(() => window.torvanel.stats.keyToCanvas)));
  }
  figure.keyToCanvasMs = lat.map((x) => +x.toFixed(1));
});

// The countdown's time bar as the game hands the page its screens: the full
// cells of column 10, rows 3 to 22, with the page's own clock at each.
function watchTimeBar(page) {
  return page.evaluate(() => {
    const w = window.torvanel;
    const shown = w.screenText;
    w.timeBar = [];
    w.screenText = (text) => {
      const rows = text.split('\n');
      let full = 0;
      for (let r = 2; r < 22; ++r) if ((rows[r] || '')[9] === '█') ++full;
      w.timeBar.push([performance.now(), full]);
      shown(text);
    };
  });
}

// The page's milliseconds from the bar's 18 full cells to its 16: two steps.
async function twoCountdownSteps(page) {
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  await watchTimeBar(page);
  await page.keyboard.press('x');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  await page.keyboard.press('n');
  await onePlayerToTheTurn(page, 'A');
  await page.keyboard.press('x');
  await sleep(300);
  await page.keyboard.press('s');
  await page.waitForFunction(() => window.torvanel.timeBar.some(([, full]) => full === 16), { timeout: 90000 });
  return page.evaluate(() => {
    const at = (n) => window.torvanel.timeBar.find(([, full]) => full === n)[0];
    return at(16) - at(18);
  });
}

test('half speed, chosen on the page, makes the countdown take twice as long, in a play directory of its own', async (ctx) => {
  const page = await ctx.open(base);
  page.on('dialog', (d) => d.accept());  // a page that asks before it leaves a game
  const shown = (id) => `document.getElementById('${id}').hidden ? '' : document.getElementById('${id}').textContent`;
  const pace = () => page.evaluate(`({ note: ${shown('pace-note')}, next: ${shown('pace-next')},
    title: document.title, dir: FS.cwd(), said: window.torvanel.paceSaid })`);
  const full = await twoCountdownSteps(page);
  assert.deepStrictEqual(await pace(), { note: '', next: '', title: 'TORVANEL 95', dir: '/data/main', said: '' });
  await page.select('#pace', '2');
  assert.match((await pace()).next, /^half speed from the next game/);
  await page.reload();
  const half = await twoCountdownSteps(page);
  const now = await pace();
  assert.match(now.note, /^Playing at half speed/);
  assert.strictEqual(now.next, '');
  assert.strictEqual(now.said, now.note);
  // The live region said it once, before the game's first words.
  assert.strictEqual(await page.evaluate(() => window.torvanel.said[0]), now.note);
  assert.strictEqual(now.title, 'TORVANEL 95 - at half speed');
  assert.strictEqual(now.dir, '/data/main-pace2');
  assert.strictEqual(await page.evaluate(() => document.getElementById('pace').value), '2');
  figures[ctx.name].twoCountdownStepsMs = { full: Math.round(full), half: Math.round(half) };
  assert.ok(half / full > 1.5 && half / full < 2.5, `full speed ${full} ms, half speed ${half} ms`);
  assert.deepStrictEqual(page.errors, []);
});


// ---- What a screen reader is told ----

// A bank of the player's own whose answers, and some questions, are figures alone.
const FIGURES = [
  ['3 x 3?', '9', '6', '12', '33'],
  ['7 x 8?', '56', '54', '58', '64'],
  ['0.5 + 0.25?', '0.75', '0.5', '1', '0.25'],
  ['10 / 4?', '2.5', '2', '3', '4.5'],
];
function figuresBank() {
  const file = path.join(tmp, 'figures.txt');
  let src = 'subject: Figures\n';
  for (const [q, right, ...wrong] of FIGURES)
    src += `Q: ${q}\n*A: ${right}\nB: ${wrong[0]}\nC: ${wrong[1]}\nD: ${wrong[2]}\n\n`;
  fs.writeFileSync(file, src);
  return file;
}

// The letters the screen shows for the right answer and a wrong one.
async function lettersOnScreen(page) {
  const text = await screenText(page);
  const row = FIGURES.find(([q]) => text.includes(q));
  const at = (answer) => new RegExp('([ABCD])\\. ' + answer.replace('.', '\\.') + ' ').exec(text)[1].toLowerCase();
  return { question: row[0], right: at(row[1]), wrong: at(row[2]), answers: row.slice(1) };
}

async function waitForCountdown(page) {
  await page.waitForFunction(() => {
    const text = document.getElementById('screen-text').textContent;
    return text.includes('│ ▓ │');
  }, { timeout: 15000 });
}

test('the live region says each prompt, answer, result and score once, figures too', async (ctx) => {
  const page = await ctx.open(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  const reloaded = page.waitForNavigation();
  await upload(page, '#own-bank', figuresBank());
  await reloaded;
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  let mark = 0;
  const said = async () => {
    const all = await page.evaluate(() => window.torvanel.said);
    const out = all.slice(mark);
    mark = all.length;
    return out;
  };
  await said();
  const log = [];
  const step = async (name, keys, want) => {
    for (const k of keys) await press(page, k);
    if (want) await waitForPrompt(page, want, name);
    await sleep(want ? 200 : 300);
    log.push([name, await said()]);
  };
  await step('Enter', ['Enter'], /sound on \(Y\/N\)/);
  await step('n', ['n'], /How many players/);
  await step('1', ['1'], /Player #1/);
  await step('A', ['Shift+A'], /Player #1 +A/);
  await step('N', ['Shift+N'], /Player #1 +AN/);
  await step('Backspace', ['Backspace'], /Player #1 +A /);
  await step('N again', ['Shift+N'], /Player #1 +AN/);
  await step('Enter takes the name', ['Enter'], /hit any key to start spinner/);
  for (const turn of ['right', 'wrong', 'late']) {
    await step('spin ' + turn, ['x'], null);
    await press(page, 's');
    await waitForCountdown(page);
    const letters = await lettersOnScreen(page);
    log.push(['stop ' + turn, await said()]);
    if (turn === 'right') await step('right answer', [letters.right], /hit any key to start spinner/);
    if (turn === 'wrong') {
      await step('wrong answer', [letters.wrong], /F5 for correct answer/);
      await step('F5', ['F5'], /The correct answer is/);
      await step('a key', ['x'], /hit any key to start spinner/);
    }
    if (turn === 'late') {
      await page.waitForFunction(() => /F5 for correct answer|hit any key to start/.test(
        document.getElementById('screen-text').textContent) && window.torvanel.lookingForKey, { timeout: 40000 });
      await sleep(200);
      log.push(['time out', await said()]);
      await step('a key after the time', ['x'], /hit any key to start spinner/);
    }
  }
  await step('Escape', ['Escape'], /Play again \(Y\/N\)/);
  await step('n', ['n'], /Exit to DOS \(Y\/N\)/);
  await step('y', ['y'], null);
  // What each step said, in order: a string exactly, a pattern for a figure the wheel chose.
  const worth = /^OK AN, here's your \d+ pointer\.$/;
  const answers = (q) => {
    const [right, ...wrong] = FIGURES.find(([x]) => x === q).slice(1);
    return 'A. ' + right + ' B. ' + wrong[0] + ' C. ' + wrong[1] + ' D. ' + wrong[2];
  };
  const asked = log.filter(([name]) => name.startsWith('stop ')).map(([, lines]) => lines[3]);
  const want = [
    ['Enter', ['Do you want the sound on (Y/N)?']],
    ['n', ['How many players (1-4)?']],
    ['1', ['Player #1']],
    ['A', ['A']],
    ['N', ['N']],
    ['Backspace', []],
    ['N again', ['N']],
    ['Enter takes the name', ['AN, hit any key to start spinner.', 'Player: AN']],
    ['spin right', ['Hit any key to stop spinner.']],
    ['stop right', [worth, 'Round 1', answers(asked[0]), asked[0]]],
    ['right answer', ['CORRECT', 'AN, hit any key to start spinner.', /^Score: AN [1-9]\d*$/]],
    ['spin wrong', ['Hit any key to stop spinner.']],
    ['stop wrong', [worth, 'Round 2', answers(asked[1]), asked[1]]],
    ['wrong answer', ['Wrong', 'F5 for correct answer or any other key to continue']],
    ['F5', ['The correct answer is: A. ' + answers(asked[1]).split(' ')[1] + ' Hit any key to continue']],
    ['a key', ['AN, hit any key to start spinner.', /^Score: AN [1-9]\d*$/]],
    ['spin late', ['Hit any key to stop spinner.']],
    ['stop late', [worth, 'Round 3', answers(asked[2]), asked[2]]],
    ['time out', ['Time: half left', 'Time: 3 steps left', 'Time: 2 steps left', 'Time: 1 step left', "Time's up",
      'F5 for correct answer or any other key to continue']],
    ['a key after the time', ['AN, hit any key to start spinner.', /^Score: AN [1-9]\d*$/]],
    ['Escape', { joined: 'And the winner is. AN. Play again (Y/N)' }],
    ['n', ['Exit to DOS (Y/N)?']],
    ['y', ['High Scores to date.', /^AN [1-9]\d*$/]],
  ];
  const shown = JSON.stringify(log, null, 1);
  for (const q of asked) assert.ok(FIGURES.some(([x]) => x === q), shown);
  want.forEach(([name, lines], i) => {
    assert.strictEqual(log[i][0], name);
    if (lines.joined) return assert.strictEqual(log[i][1].join('. '), lines.joined, shown);
    assert.strictEqual(log[i][1].length, lines.length, name + ': ' + shown);
    lines.forEach((l, j) => assert.ok(l instanceof RegExp ? l.test(log[i][1][j]) : l === log[i][1][j], name + ': ' + shown));
  });
  // Never a frame's label, a wheel's figure or an indicator.
  const all = log.flatMap(([, lines]) => lines).join('\n');
  assert.ok(!/Answers|Players|Points|Sound O|F1 Help|[─│┌▓█║═]/.test(all), all);
  assert.deepStrictEqual(page.errors, []);
});
test('the accessibility tree: a named application to type in, a heading, landmarks, the screen as plain lines', async (ctx) => {
  const page = await ctx.open(base);
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  // The focused element is never hidden from assistive technology.
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.strictEqual(await page.evaluate(() => !!document.activeElement.closest('[aria-hidden="true"]')), false);
  const lines = await page.evaluate(() => document.getElementById('screen-lines').textContent);
  assert.ok(lines.includes('Do you want the sound on (Y/N)?'), lines);
  assert.ok(!/[─│┌┐└┘├┤▓█■]/.test(lines), lines);
  if (ctx.name !== 'chromium') return;
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const shown = nodes.filter((n) => !n.ignored);
  const role = (n) => n.role && n.role.value;
  const name = (n) => (n.name && n.name.value) || '';
  const app = shown.filter((n) => role(n) === 'application');
  assert.strictEqual(app.length, 1);
  assert.match(name(app[0]), /^TORVANEL 95, the game: .*F7/);
  assert.ok((app[0].properties || []).some((p) => p.name === 'focused' && p.value.value), 'the game is focused');
  assert.ok(shown.some((n) => role(n) === 'heading' && name(n) === 'TORVANEL 95'));
  assert.ok(shown.some((n) => role(n) === 'main'));
  assert.ok(shown.some((n) => role(n) === 'region' && name(n) === 'The page\'s controls'));
  assert.ok(shown.some((n) => role(n) === 'log' && name(n) === 'The game says'));
  // No text of the tree is box drawing: the raw screen is left out.
  const texts = shown.filter((n) => role(n) === 'StaticText').map(name).join('\n');
  assert.ok(texts.includes('Do you want the sound on (Y/N)?'), texts);
  assert.ok(!/[─│┌┐└┘├┤▓█■]/.test(texts), texts);
  assert.deepStrictEqual(page.errors, []);
});

// ---- Keys alone ----
test('by keys alone: F7 reaches the page\'s controls, Tab each of them, a control used gives the keys back', async (ctx) => {
  const page = await ctx.open(base);
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  const focused = () => page.evaluate(() => document.activeElement.id);
  await page.keyboard.press('F7');
  const walk = [await focused()];
  for (let i = 0; i < 7; ++i) {
    await page.keyboard.press('Tab');
    walk.push(await focused());
  }
  assert.deepStrictEqual(walk, ['fullscreen', 'aspect', 'bank', 'own-bank', 'download', 'restore', 'touch-toggle', 'keyboard']);
  // Shift+Tab goes back; F7 from a control returns to the game.
  await press(page, 'Shift+Tab');
  assert.strictEqual(await focused(), 'touch-toggle');
  await page.keyboard.press('F7');
  assert.strictEqual(await focused(), 'screen');
  // A control used by keys (Space on the 4:3 box) hands the keys back to the game.
  await page.keyboard.press('F7');
  await page.keyboard.press('Tab');
  assert.strictEqual(await focused(), 'aspect');
  await page.keyboard.press(' ');
  await page.waitForFunction(() => document.activeElement.id === 'screen');
  assert.strictEqual(await page.evaluate(() => document.getElementById('aspect').checked), true);
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  // "Load my own bank" reached and used by keys: the page loads the bank and the keys go to the game.
  await page.keyboard.press('F7');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('Tab');
  assert.strictEqual(await focused(), 'own-bank');
  const src = path.join(tmp, 'keys-bank.txt');
  let text = 'subject: Tests\n';
  for (let i = 1; i <= 3; ++i) text += `Q: Key question number ${i}?\n*A: Right\nB: Wrong\nC: Wrong too\nD: Not this\n\n`;
  fs.writeFileSync(src, text);
  const reloaded = page.waitForNavigation();
  reloaded.catch(() => {});  // awaited below
  if (ctx.name === 'chromium') {
    const chooser = page.waitForFileChooser();
    await sleep(200);  // the chooser watched before the key
    await page.keyboard.press('Enter');
    await (await chooser).accept([src]);
  } else {
    await (await page.evaluateHandle(() => document.activeElement)).uploadFile(src);
  }
  await reloaded;
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen of the new bank');
  assert.strictEqual(await page.evaluate(() => window.torvanel.bank), 'own');
  assert.strictEqual(await focused(), 'screen');
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  assert.deepStrictEqual(page.errors, []);
});

// ---- Nothing lost without a word ----
test('leaving or reloading during a game asks first, and not before it or after it', async (ctx) => {
  const page = await ctx.open(base);
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  const asks = () => page.evaluate(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.strictEqual(await asks(), false);
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  assert.strictEqual(await asks(), true);
  if (ctx.name === 'chromium') {
    // The browser's own question, answered "stay": the game goes on.
    const dialog = new Promise((resolve) => page.once('dialog', resolve));
    await page.evaluate(() => setTimeout(() => location.reload()));
    const d = await dialog;
    assert.strictEqual(d.type(), 'beforeunload');
    await d.dismiss();
    await page.keyboard.press('n');
    await waitForPrompt(page, /How many players/, 'the players question');
  }
  await page.close();
});

test('a second tab is refused where navigator.locks is missing', async (ctx) => {
  const noLocks = (page) => page.evaluateOnNewDocument(() => delete Navigator.prototype.locks);
  const first = await ctx.open(base, noLocks);
  await first.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await first.evaluate(() => 'locks' in navigator), false);
  const second = await ctx.openBeside(first, base, noLocks);
  await second.waitForFunction(() => /another tab/.test(document.getElementById('problem').textContent), { timeout: 10000 });
  assert.strictEqual(await second.evaluate(() => window.torvanel.stats.frames), 0);
  assert.strictEqual(await first.evaluate(() => document.getElementById('problem').hidden), true);
});

test('a store that fails or never answers, or no IndexedDB, is said and the game goes on', async (ctx) => {
  const cases = [
    ['quota', () => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    }, /scores could not be kept.*the game goes on/],
    ['aborted', () => {
      IDBObjectStore.prototype.put = function () {
        this.transaction.abort();
        return {};
      };
    }, /scores could not be kept.*the game goes on/],
    ['no IndexedDB', () => delete window.indexedDB, /Storage unavailable: the game plays/],
  ];
  for (const [what, fault, said] of cases) {
    const page = await ctx.open(base, (p) => p.evaluateOnNewDocument(fault));
    try {
      await page.waitForFunction((s) => new RegExp(s).test(document.getElementById('problem').textContent),
        { timeout: 20000 }, said.source);
    } catch (e) {
      assert.fail(what + ': ' + (await page.evaluate(() => document.getElementById('problem').textContent)));
    }
    if (what === 'quota') await playToTheFarewell(page, 'ANN');
    else {
      await waitForPrompt(page, /Press any key to begin/, what + ': the opening screen');
      await page.keyboard.press('Enter');
      await waitForPrompt(page, /sound on \(Y\/N\)/, what + ': the sound question');
    }
  }
});

// Real key events, as a keyboard sends them (xdotool on an Xvfb display, a
// headful Chromium): F7 is the page's, not kept by the browser. Skipped where
// either tool is missing.
test('real keys on an X display: F7 leaves the game for the controls, Tab moves on, F7 returns', async (ctx) => {
  if (ctx.name !== 'chromium') return;
  const have = (t) => { try { execFileSync('sh', ['-c', 'command -v ' + t], { stdio: 'ignore' }); return true; } catch (e) { return false; } };
  if (!have('Xvfb') || !have('xdotool')) return console.log('  (skipped: no Xvfb or xdotool)');
  const display = ':' + (90 + Math.floor(Math.random() * 100));
  const { spawn } = require('child_process');
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  let browser;
  try {
    await sleep(500);
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: false,
      defaultViewport: null,
      args: ['--window-position=0,0', '--window-size=1280,800', ...(asRoot ? ['--no-sandbox'] : [])],
      env: { ...process.env, DISPLAY: display },
    });
    const page = (await browser.pages())[0] || (await browser.newPage());
    await watched(page, base);
    await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
    const xdo = (...a) => execFileSync('xdotool', a, { env: { ...process.env, DISPLAY: display } });
    const win = String(xdo('search', '--sync', '--onlyvisible', '--name', 'TORVANEL')).trim().split('\n')[0];
    // A real click on the game gives the window and the game the focus (no window manager here).
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.x + r.width / 2 + window.screenX + (window.outerWidth - window.innerWidth),
        y: r.y + r.height / 2 + window.screenY + (window.outerHeight - window.innerHeight) };
    });
    xdo('windowfocus', '--sync', win);
    xdo('mousemove', '--sync', String(Math.round(box.x)), String(Math.round(box.y)), 'click', '1');
    await page.waitForFunction(() => document.hasFocus() && document.activeElement.id === 'screen', { timeout: 5000 });
    const focused = () => page.evaluate(() => document.activeElement.id);
    xdo('key', '--delay', '100', 'F7');
    await page.waitForFunction(() => document.activeElement.id === 'fullscreen', { timeout: 5000 });
    xdo('key', '--delay', '100', 'Tab', 'Tab', 'Tab');
    await page.waitForFunction(() => document.activeElement.id === 'own-bank', { timeout: 5000 });
    xdo('key', '--delay', '100', 'F7');
    await page.waitForFunction(() => document.activeElement.id === 'screen', { timeout: 5000 });
    xdo('key', '--delay', '100', 'Return');
    await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question, by a real Enter');
    assert.strictEqual(await focused(), 'screen');
    assert.deepStrictEqual(page.errors, []);
  } finally {
    if (browser) await browser.close().catch(() => {});
    xvfb.kill();
  }
});

// ---- Offline and installable ----
// The service worker in charge and its cache complete (it activates once
// every file is stored).
const offlineReady = (page) => page.waitForFunction(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  return !!(r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller);
}, { timeout: 20000 });

function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

const manualText = async (page) => {
  await openManual(page);
  const text = await page.evaluate(() => document.getElementById('manual-text').textContent);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('manual').hidden);
  return text;
};

test('after one visit the site plays with no server: a reload, a game, the manual, another bank', async (ctx) => {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/?clock=12:00:00`;
  const page = await ctx.open(url);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  await offlineReady(page);
  await stop(server);
  await assert.rejects(fetch(url));
  await page.reload();
  await playToTheFarewell(page, 'ANN');
  assert.match(await readStored(page, 'TORVANEL.WIN'), /^ANN\r\n/);
  // A new visit of the same profile, once the first page is gone (while it
  // is open, its game holds the profile's one lock).
  const again = await ctx.openBeside(page, 'about:blank');
  await page.close();
  await sleep(500);
  await again.goto(url);
  await again.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.match(await manualText(again), /TORVANEL/);
  await again.waitForFunction(() => !document.getElementById('bank-junior').hidden);
  const moved = again.waitForNavigation();
  await again.select('#bank', 'junior');
  await moved;
  await again.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await again.evaluate(() => window.torvanel.bank), 'junior');
  assert.deepStrictEqual(again.errors, []);
});

test('a new version of the site takes over at the next visit, never in the page open', async (ctx) => {
  const changes = {};
  const server = await serve(changes);
  const url = `http://127.0.0.1:${server.address().port}/?clock=12:00:00`;
  const page = await ctx.open(url);
  page.on('dialog', (d) => d.accept());  // its keys started a game: leaving asks first
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  await offlineReady(page);
  const old = await manualText(page);
  changes['/manual.txt'] = 'THE MANUAL OF A NEW VERSION\n';
  changes['/sw.js'] = fs.readFileSync(path.join(site, 'sw.js'), 'utf8')
    .replace(/const VERSION = '[^']*'/, "const VERSION = 'next'");
  await page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    await r.update();
  });
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!r.waiting;
  }, { timeout: 20000 });
  // Installed and waiting: the page open, and its reload, keep the old one.
  assert.strictEqual(await page.evaluate(() => fetch('manual.txt').then((r) => r.text())), old);
  await page.reload();
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await manualText(page), old);
  // Every page of the old version closed: the next visit has the new one.
  const next = await ctx.openBeside(page, 'about:blank');
  await page.close();
  await sleep(500);
  await next.goto(url);
  await next.waitForFunction(() => window.torvanel.stats.frames > 0);
  assert.strictEqual(await manualText(next), changes['/manual.txt']);
  await stop(server);
});

test('the page is installable: its manifest, icons and worker', async (ctx) => {
  if (ctx.name !== 'chromium') return;  // only Chromium tells it
  // A profile on disk: Chromium never offers to install from an incognito one.
  const browser = await browsers.chromium();
  ctx.owned.push(browser);
  const page = await watched(await browser.newPage(), base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  await offlineReady(page);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepStrictEqual(manifest.errors, []);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepStrictEqual(installabilityErrors, []);
  assert.deepStrictEqual(page.errors, []);
});

// ---- A page that holds still and fits ----
test('the first click on a control lands, though the sound note goes at it', async (ctx) => {
  const page = await ctx.open('about:blank');
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(base);
  await page.waitForFunction(() => window.torvanel.stats.frames > 0);
  const box = async () => page.evaluate(() => {
    const r = document.getElementById('touch-toggle').getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  const before = await box();
  assert.strictEqual(await page.evaluate(() => document.getElementById('sound-note').hidden), false);
  assert.strictEqual(await page.evaluate(() => document.getElementById('touch').hidden), true);
  await page.mouse.click(before[0] + before[2] / 2, before[1] + before[3] / 2, { delay: 150 });
  await page.waitForFunction(() => document.getElementById('sound-note').hidden);
  assert.strictEqual(await page.evaluate(() => document.getElementById('touch').hidden), false);
  assert.deepStrictEqual(await box(), before);
});

// What a viewport shows: the canvas's scale in device pixels, where the
// touch keys and the manual's panel are, labels too wide for their keys.
const layout = (page) => page.evaluate(() => {
  const rect = (id) => {
    const el = document.getElementById(id);
    if (!el || el.hidden || getComputedStyle(el).display === 'none') return null;
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
  };
  const canvas = document.getElementById('screen');
  const manual = document.getElementById('manual');
  return {
    scale: canvas.getBoundingClientRect().width * devicePixelRatio / canvas.width,
    canvas: rect('screen'), touch: rect('touch'), manual: rect('manual'), turn: rect('turn-note'),
    manualOver: getComputedStyle(manual).position === 'fixed',
    manualWrap: getComputedStyle(document.getElementById('manual-text')).whiteSpace,
    overflowing: [...document.querySelectorAll('#touch button')].filter((b) => b.scrollWidth > b.clientWidth)
      .map((b) => b.textContent),
    width: innerWidth, height: innerHeight, scrollX: document.documentElement.scrollWidth > innerWidth,
  };
});

const screenshots = process.env.TORVANEL_SCREENSHOTS || path.join(os.tmpdir(), 'torvanel-web-screenshots');
test('the screen at a whole scale of device pixels; on a desktop the manual beside or over it, on a phone the touch keys in view', async (ctx) => {
  fs.mkdirSync(screenshots, { recursive: true });
  const cases = [
    { width: 1280, height: 800, deviceScaleFactor: 1, manual: 'over' },
    { width: 1920, height: 1080, deviceScaleFactor: 1, manual: 'beside' },
    { width: 844, height: 390, deviceScaleFactor: 3, phone: 'landscape' },
    { width: 390, height: 844, deviceScaleFactor: 3, phone: 'portrait' },
  ];
  for (const c of cases) {
    const page = await ctx.open('about:blank');
    const { manual, phone, ...viewport } = c;
    await page.setViewport({ ...viewport, isMobile: !!phone, hasTouch: !!phone });
    await page.goto(base);
    await page.waitForFunction(() => window.torvanel.stats.frames > 0);
    if (phone && (await page.evaluate(() => document.getElementById('touch').hidden))) {
      await page.evaluate(() => document.getElementById('touch-toggle').click());
      await page.evaluate(() => scrollTo(0, 0));
    }
    await page.keyboard.press('Enter');
    await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
    const name = `${ctx.name}-${c.width}x${c.height}`;
    await page.screenshot({ path: path.join(screenshots, name + '.png') });
    const at = await layout(page);
    const what = name + ' ' + JSON.stringify(at);
    assert.strictEqual(at.scale, Math.round(at.scale), what);
    assert.ok(at.scale >= 1 && at.canvas.right <= at.width && !at.scrollX, what);
    if (phone) {
      assert.deepStrictEqual(at.overflowing, [], what);
      assert.ok(at.touch && at.touch.right <= at.width && at.touch.bottom <= at.height, what);
      if (phone === 'landscape') assert.ok(at.canvas.bottom <= at.height && !at.turn, what);
      else assert.ok(at.turn && at.turn.bottom <= at.height, what);
    } else {
      await openManual(page);
      await page.waitForFunction(() => document.getElementById('manual-text').textContent.length > 1000);
      await sleep(100);
      await page.screenshot({ path: path.join(screenshots, name + '-manual.png') });
      const open = await layout(page);
      const seen = name + ' with the manual ' + JSON.stringify(open);
      assert.strictEqual(open.manualWrap, 'pre', seen);
      assert.strictEqual(open.manualOver, manual === 'over', seen);
      assert.ok(open.scale >= 1 && open.scale === Math.round(open.scale), seen);
      if (manual === 'beside') assert.ok(open.canvas.right <= open.manual.left && open.manual.right <= open.width, seen);
    }
    assert.deepStrictEqual(page.errors, [], what);
  }
  figures[ctx.name].screenshots = screenshots;
});

(async () => {
  const server = await serve();
  base = `http://127.0.0.1:${server.address().port}/?clock=12:00:00`;
  const { passed, failed } = await runTests(tests, { started: (name) => (figures[name] = {}) });
  server.close();
  console.log('figures ' + JSON.stringify(figures));
  console.log(`${passed} passed, ${failed} failed`);
  fs.rmSync(tmp, { recursive: true, force: true });
  process.exit(failed ? 1 : 0);
})();
