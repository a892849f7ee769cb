// The page as a room's shared screen, with torvanel-party serving the site:
// node party_test.js SITE_DIR PARTY_BIN QUESTIONS_BIN. Devices are synthetic
// clients of the tests' own (ws_client.js), or the real device pages where a
// case says so; each page has a profile of its own (browsers.js).
// TORVANEL_BROWSERS and TORVANEL_WEB_TESTS choose as in web_test.js; Firefox
// runs the cases marked for both browsers.
'use strict';

const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { answersOf, browserNames, openManual, press, runTests, Session } = require('./browsers');
const { startProxy } = require('./cut_proxy');
const { serveSite } = require('./site_server');
const ws = require('./ws_client');

const [site, partyBin, questionsBin] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const screenshots = process.env.TORVANEL_SCREENSHOTS || path.join(os.tmpdir(), 'torvanel-web-screenshots');

// ---- torvanel-party on a loopback port of its own ----
// Resolves once it listens: { port, origin, base, kill() }.
function startParty() {
  const proc = spawn(partyBin, ['--listen', '127.0.0.1', '--port', '0', '--site', site],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('torvanel-party said no port: ' + said)), 10000);
    const hear = (d) => {
      said += d;
      const m = /(?:127\.0\.0\.1:|port )(\d+)/.exec(said);
      if (!m || +m[1] === 0) return;
      clearTimeout(timer);
      const port = +m[1];
      const origin = `http://127.0.0.1:${port}`;
      resolve({ port, origin, base: origin + '/?clock=12:00:00', proc, kill: () => proc.kill('SIGKILL') });
    };
    proc.stdout.on('data', hear);
    proc.stderr.on('data', hear);
    proc.on('exit', (code) => reject(new Error('torvanel-party ended (' + code + '): ' + said)));
  });
}

// A device of room `code`: joined, its first message (welcome) taken.
async function device(server, code, role, name) {
  const client = await ws.connect(`ws://127.0.0.1:${server.port}/room/${code}/device`, server.origin);
  client.send(`join ${role} ${name}`);
  const welcome = await client.next((m) => typeof m === 'string', 5000, name + "'s welcome");
  const [word, id] = welcome.split(' ');
  assert.strictEqual(word, 'welcome', welcome);
  client.id = +id;
  return client;
}

// ---- The screen as a device keeps it, from the screen messages ----
// The game's own glyphs of code page 437 (console/cp437.cpp).
const glyphs = (() => {
  const src = fs.readFileSync(path.join(__dirname, '../../../console/cp437.cpp'), 'utf8');
  const table = src.slice(src.indexOf('kGlyphs = {'), src.indexOf('};', src.indexOf('kGlyphs = {')));
  const out = [...table.matchAll(/U'(\\u[0-9A-F]{4}|\\.|[^'])'/g)].map(([, g]) =>
    g.startsWith('\\u') ? String.fromCharCode(parseInt(g.slice(2), 16)) : g.length === 2 ? g[1] : g);
  assert.strictEqual(out.length, 256);
  return out;
})();
class DeviceScreen {
  constructor() {
    this.bytes = null;
    this.seq = 0;
  }
  // Takes one screen message; fails on one out of order or out of bounds.
  take(m) {
    const seq = m.readUInt32LE(1);
    if (m[0] === 1) {
      assert.strictEqual(m.length, 13 + 4000);
      this.bytes = Buffer.from(m.subarray(13));
    } else {
      assert.strictEqual(m[0], 2);
      assert.ok(this.bytes, 'changes before a whole screen');
      assert.strictEqual(seq, this.seq + 1, 'the changes follow in order');
      for (let i = 13; i < m.length;) {
        const first = m.readUInt16LE(i), n = m[i + 2];
        assert.ok(n >= 1 && first + n <= 2000 && i + 3 + 2 * n <= m.length, 'a run inside the screen');
        m.copy(this.bytes, 2 * first, i + 3, i + 3 + 2 * n);
        i += 3 + 2 * n;
      }
    }
    this.seq = seq;
    this.header = { row: m[5], col: m[6], visible: m[7] & 1, first: m[8], last: m[9], phase: m[10], tone: m.readUInt16LE(11) };
  }
  text() {
    const rows = [];
    for (let r = 0; r < 25; ++r) {
      let row = '';
      for (let c = 0; c < 80; ++c) row += glyphs[this.bytes[2 * (r * 80 + c)]];
      rows.push(row);
    }
    return rows.join('\n');
  }
}
// Takes the device's screen messages until its screen is the page's at a
// prompt (the page's text, the game waiting for a key).
async function followUntilSame(client, screen, page, what) {
  const until = Date.now() + 8000;
  for (;;) {
    while (client.messages.some(Buffer.isBuffer)) screen.take(await client.next(Buffer.isBuffer));
    const [text, waiting] = await page.evaluate(() =>
      [document.getElementById('screen-text').textContent, window.torvanel.lookingForKey]);
    if (screen.bytes && waiting && screen.text() === text && !client.messages.some(Buffer.isBuffer)) return;
    if (Date.now() > until) assert.fail(what + ': the device shows\n' + (screen.bytes && screen.text()) + '\nthe page\n' + text);
    await sleep(30);
  }
}

// ---- The page ----
const screenText = (page) => page.evaluate(() => document.getElementById('screen-text').textContent);
async function waitForPrompt(page, want, what) {
  try {
    await page.waitForFunction((s) => window.torvanel.lookingForKey &&
      new RegExp(s).test(document.getElementById('screen-text').textContent), { timeout: 10000 }, want.source);
  } catch (e) {
    assert.fail(what + ': the page shows\n' + (await screenText(page)));
  }
}
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const shown = (page, id) => page.evaluate((i) => !document.getElementById(i).hidden, id);

// A page of its own with its room open (by a click); resolves with the
// page and the room's code.
async function openRoom(ctx, server, prepare) {
  const page = await ctx.open(server.base, prepare);
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  await page.click('#party-toggle');
  await page.waitForFunction(() => window.torvanel.party.state() === 'open' && !document.getElementById('party').hidden);
  return { page, code: await text(page, 'party-code') };
}

const tests = [];
const test = (name, f, both) => tests.push({ name, f, both });

test('Play together, reached by keys alone, opens a room: its code, address and QR code beside the game; the keys go back to the game', async (ctx, server) => {
  const page = await ctx.open(server.base);
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  await page.keyboard.press('F7');
  for (let i = 0; i < 20 && (await page.evaluate(() => document.activeElement.id)) !== 'party-toggle'; ++i) await page.keyboard.press('Tab');
  assert.strictEqual(await page.evaluate(() => document.activeElement.textContent), 'Play together');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.torvanel.party.state() === 'open');
  const code = await text(page, 'party-code');
  assert.match(code, /^[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{7}$/);
  const address = server.origin + '/room/' + code;
  assert.strictEqual(await text(page, 'party-address'), address);
  await page.waitForFunction(() => {
    const qr = document.getElementById('party-qr');
    return qr.complete && qr.naturalWidth > 0;
  });
  assert.strictEqual(await page.evaluate(() => document.getElementById('party-qr').getAttribute('src')), '/room/' + code + '/qr.svg');
  assert.ok((await page.evaluate(() => document.getElementById('party-qr').alt)).includes(address));
  const svg = await fetch(server.origin + '/room/' + code + '/qr.svg');
  assert.match(svg.headers.get('content-type'), /^image\/svg\+xml/);
  // Never the token: not in the address, not on the page.
  const stored = await page.evaluate(() => JSON.parse(sessionStorage.getItem('torvanel-room')));
  assert.strictEqual(stored.code, code);
  assert.match(stored.token, /^[0-9a-f]{32}$/);
  assert.ok(!(await page.evaluate(() => location.href + document.body.innerText)).includes(stored.token));
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  assert.deepStrictEqual(page.errors, []);
}, true);

test('a room code in use: the page draws another', async (ctx, server) => {
  const taken = await ws.connect(`ws://127.0.0.1:${server.port}/room/2222222/screen`, server.origin);
  taken.send('open');
  assert.match(await taken.next(), /^opened [0-9a-f]{32}$/);
  // The page's first draw is all zeros: the code in use.
  const page = await ctx.open(server.base, (p) => p.evaluateOnNewDocument(() => {
    const draw = crypto.getRandomValues.bind(crypto);
    let first = true;
    crypto.getRandomValues = (a) => (first ? ((first = false), a.fill(0)) : draw(a));
  }));
  await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
  await page.click('#party-toggle');
  await page.waitForFunction(() => window.torvanel.party.state() === 'open');
  const code = await text(page, 'party-code');
  assert.notStrictEqual(code, '2222222');
  assert.match(code, /^[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{7}$/);
  assert.strictEqual(taken.closed, null, 'the other room goes on');
  taken.close();
});

test('a player\'s key goes into the game as the page\'s own; "Last key" names its device; joins and leaves are said once; Remove sends a device away', async (ctx, server) => {
  const { page, code } = await openRoom(ctx, server);
  const ann = await device(server, code, 'player', 'ANN');
  const bob = await device(server, code, 'watcher', 'Bob Two');
  await page.waitForFunction(() => document.getElementById('party-devices').children.length === 2);
  assert.deepStrictEqual(await page.evaluate(() => [...document.querySelectorAll('#party-devices li')].map((li) => li.textContent)),
    ['ANN player, connected Remove', 'Bob Two watcher, connected Remove']);
  const asks = () => page.evaluate(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.strictEqual(await asks(), false);
  // Enter, then N at the sound question: the game moves on at each.
  ann.send('key 40 8 0');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  assert.strictEqual(await text(page, 'party-last'), 'Last key: ANN');
  assert.strictEqual(await asks(), true, 'a device\'s key starts the game as the page\'s own would');
  bob.send('key 17 8 110');  // a watcher's: dropped
  await sleep(300);
  assert.match(await screenText(page), /sound on \(Y\/N\)/);
  ann.send('key 17 8 110');
  await waitForPrompt(page, /How many players/, 'the players question');
  await page.keyboard.press('1');
  await waitForPrompt(page, /Player #1/, 'the name');
  assert.strictEqual(await text(page, 'party-last'), 'Last key: this keyboard');
  // A name typed on the device: characters alone, Backspace, Shift.
  for (const k of ['key 0 0 90', 'key 0 0 79', 'key 42 8 0', 'key 4 9 65']) ann.send(k);
  await page.waitForFunction(() => /Player #1.*ZA/.test(document.getElementById('screen-text').textContent));
  ann.close();
  await page.waitForFunction(() => /ANN player, dropped/.test(document.getElementById('party-devices').textContent));
  await page.click('#party-devices li:nth-child(2) button');
  assert.strictEqual((await bob.whenClosed()).code, 4003);
  await page.waitForFunction(() => document.getElementById('party-devices').children.length === 1);
  await page.waitForFunction(() => document.activeElement.id === 'screen');  // the keys back to the game
  assert.deepStrictEqual(await page.evaluate(() => window.torvanel.party.said),
    ['ANN joined as a player.', 'Bob Two joined as a watcher.', 'ANN dropped out.', 'Bob Two was removed.']);
  assert.deepStrictEqual(page.errors, []);
}, true);

test('a device joining mid-game gets the whole screen the page shows, then every change in order, the header current', async (ctx, server) => {
  const { page, code } = await openRoom(ctx, server);
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  const client = await device(server, code, 'watcher', 'EVE');
  const screen = new DeviceScreen();
  const whole = await client.next(Buffer.isBuffer, 5000, 'the whole screen');
  assert.strictEqual(whole[0], 1);
  screen.take(whole);
  assert.strictEqual(screen.text(), await screenText(page));
  for (const [key, prompt] of [['n', /How many players/], ['2', /Player #1/], ['Shift+Z', /Player #1.*Z/]]) {
    const parts = key.split('+');
    for (const m of parts.slice(0, -1)) await page.keyboard.down(m);
    await page.keyboard.press(parts[parts.length - 1]);
    for (const m of parts.slice(0, -1)) await page.keyboard.up(m);
    await waitForPrompt(page, prompt, 'after ' + key);
    await followUntilSame(client, screen, page, 'after ' + key);
    const [row, col] = await page.evaluate(() => window.torvanel.cursorCell());
    assert.deepStrictEqual([screen.header.row, screen.header.col], [row, col], 'the cursor');
  }
  assert.strictEqual(screen.header.visible, 1);
  // Nothing changes at a prompt but the cursor's phase: small messages, and few.
  const before = await page.evaluate(() => [window.torvanel.party.sent, window.torvanel.party.sentBytes]);
  await sleep(1000);
  const after = await page.evaluate(() => [window.torvanel.party.sent, window.torvanel.party.sentBytes]);
  assert.ok(after[0] - before[0] <= 12 && after[1] - before[1] === 13 * (after[0] - before[0]), JSON.stringify([before, after]));
  client.close();
});

test('the page checks a key again: numbers out of range, a device unknown or a watcher\'s key are ignored, each kind said once on the console', async (ctx, server) => {
  const warnings = [];
  const { page } = await openRoom(ctx, server, (p) => p.on('console', (m) => m.type() === 'warn' && warnings.push(m.text())));
  await page.evaluate(() => {
    window.torvanel.party.receive('joined 7 player ANN');
    window.torvanel.party.receive('joined 8 watcher BOB');
  });
  const bad = ['key 7 40 8', 'key 7 040 8 0', 'key 7 -1 8 0', 'key 7 40 8 0 1', 'key 7 300 8 0', 'key 7 83 8 0',
    'key 7 40 32 0', 'key 7 40 8192 0', 'key 7 0 0 0', 'key 7 0 0 55296', 'key 7 0 0 1114112', 'key 7 40 8 1e3',
    'key 9 40 8 0', 'key 8 40 8 0', 'joined 9 player ', 'joined 9 player ABCDEFGHI', 'joined 9 boss ANN', 'left x'];
  await page.evaluate((lines) => lines.forEach((l) => window.torvanel.party.receive(l)), bad);
  await sleep(300);
  assert.match(await screenText(page), /Press any key to begin/);
  assert.strictEqual(await text(page, 'party-last'), '');
  assert.strictEqual(await page.evaluate(() => document.getElementById('party-devices').children.length), 2);
  const ours = warnings.filter((w) => w.startsWith('Playing together'));
  assert.ok(ours.length >= 3 && ours.length === new Set(ours).size, ours.join('\n'));
  await page.evaluate(() => window.torvanel.party.receive('key 7 40 8 0'));
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
});

test('a dropped connection is taken up again with the token: the room goes on, its devices kept and not said again', async (ctx, server) => {
  const keep = (p) => p.evaluateOnNewDocument(() => {
    const Socket = WebSocket;
    window.sockets = [];
    window.WebSocket = class extends Socket {
      constructor(...args) {
        super(...args);
        window.sockets.push(this);
      }
    };
  });
  const { page, code } = await openRoom(ctx, server, keep);
  const ann = await device(server, code, 'player', 'ANN');
  await page.waitForFunction(() => document.getElementById('party-devices').children.length === 1);
  await page.evaluate(() => window.sockets[window.sockets.length - 1].close(4000));
  await page.waitForFunction(() => /reconnecting/.test(document.getElementById('party-status').textContent));
  await page.waitForFunction(() => /the room goes on/.test(document.getElementById('party-status').textContent), { timeout: 10000 });
  assert.ok((await page.evaluate(() => window.sockets.length)) >= 2);
  const screen = new DeviceScreen();
  ann.send('key 40 8 0');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
  await followUntilSame(ann, screen, page, 'after the resume');
  assert.deepStrictEqual(await page.evaluate(() => window.torvanel.party.said), ['ANN joined as a player.']);
  assert.match(await text(page, 'party-devices'), /ANN player, connected/);
  ann.close();
});

test('the page leaving ends the room: every device is told at once', async (ctx, server) => {
  const { page, code } = await openRoom(ctx, server);
  const ann = await device(server, code, 'player', 'ANN');
  await page.goto('about:blank');
  assert.match(await ann.next((m) => typeof m === 'string'), /^ended /);
  assert.strictEqual((await ann.whenClosed()).code, 1000);
  const late = await ws.connect(`ws://127.0.0.1:${server.port}/room/${code}/device`, server.origin);
  late.send('join player BOB');
  assert.strictEqual((await late.whenClosed()).code, 4004);
});

test('a game played to its end from a device: its keys answer every prompt, and at the end every device is told at once', async (ctx, server) => {
  const { page, code } = await openRoom(ctx, server);
  const ann = await device(server, code, 'player', 'ANN');
  await page.waitForFunction(() => document.getElementById('party-devices').children.length === 1);
  const steps = [
    ['key 40 8 0', /sound on \(Y\/N\)/], ['key 17 8 110', /How many players/], ['key 30 8 49', /Player #1/],
    ['key 4 9 65', /Player #1.*A/], ['key 40 8 0', /hit any key to start spinner/], ['key 41 8 0', /Exit to DOS \(Y\/N\)/],
  ];
  for (const [key, prompt] of steps) {
    ann.send(key);
    await waitForPrompt(page, prompt, 'after ' + key);
  }
  ann.send('key 28 8 121');
  assert.match(await ann.next((m) => typeof m === 'string', 5000, 'the end'), /^ended /);
  assert.strictEqual((await ann.whenClosed()).code, 1000);
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  assert.match(await text(page, 'party-note'), /^The game has ended, and its room with it/);
  assert.strictEqual(await shown(page, 'party'), false);
  assert.deepStrictEqual(page.errors, []);
});

test('the server killed: the page says so in one line and the game goes on', async (ctx, server) => {
  const { page } = await openRoom(ctx, server);
  server.kill();
  await page.waitForFunction(() => /reconnecting/.test(document.getElementById('party-status').textContent));
  await page.keyboard.press('Enter');
  await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question while reconnecting');
  await page.waitForFunction(() => !document.getElementById('party-note').hidden, { timeout: 40000 });
  const said = await text(page, 'party-note');
  assert.match(said, /^The room has ended: torvanel-party cannot be reached; the game goes on here\.$/);
  assert.strictEqual(await shown(page, 'party'), false);
  assert.strictEqual(await page.evaluate(() => sessionStorage.getItem('torvanel-room')), null);
  await page.keyboard.press('n');
  await waitForPrompt(page, /How many players/, 'the players question');
});

test('on a static server of the site: one line says playing together needs torvanel-party, and no console error', async (ctx) => {
  const statics = await serveSite(site);
  try {
    const page = await ctx.open(`http://127.0.0.1:${statics.address().port}/?clock=12:00:00`);
    await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
    await page.click('#party-toggle');
    await page.waitForFunction(() => !document.getElementById('party-note').hidden);
    assert.match(await text(page, 'party-note'), /^Playing together needs torvanel-party[^\n]*$/);
    assert.strictEqual(await shown(page, 'party'), false);
    await page.keyboard.press('Enter');
    await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
    await sleep(300);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    statics.close();
  }
}, true);

// ---- The real device pages (device.html) beside the page ----
// The right letter of each record of the shipped bank, as its list says.
const rightLetter = answersOf(questionsBin, path.join(site, 'data/main/TORVANEL.ANS'));

// A device's page joined to the room at `url` as NAME, by its own form, in
// a profile of its own. Its sockets are kept in window.sockets, each with
// the text it was sent and the kinds of screen message, so that a test can
// see what came and make it send what the page itself never would.
async function openDevice(ctx, url, name, role, viewport) {
  const page = await ctx.open(url, async (p) => {
    if (viewport) await p.setViewport(viewport);
    await p.evaluateOnNewDocument(() => {
      const Socket = WebSocket;
      window.sockets = [];
      window.WebSocket = class extends Socket {
        constructor(...args) {
          super(...args);
          this.lines = [];
          this.kinds = [];
          this.addEventListener('message', (e) =>
            typeof e.data === 'string' ? this.lines.push(e.data) : this.kinds.push(new Uint8Array(e.data)[0]));
          window.sockets.push(this);
        }
      };
    });
  });
  page.who = name;
  await waitDevice(page, 'form');
  await page.type('#name', name);
  await page.click(role === 'player' ? '#play' : '#watch');
  await waitDevice(page, 'joined');
  return page;
}
const deviceAt = (d) => d.evaluate(() => ({
  state: window.torvanelDevice.state, id: window.torvanelDevice.id,
  status: document.getElementById('status').textContent, lines: document.getElementById('status').children.length,
  socket: window.sockets.length ? window.sockets[window.sockets.length - 1].readyState : -1,
}));
async function waitDevice(d, state, timeout = 8000) {
  try {
    await d.waitForFunction((w) => window.torvanelDevice && window.torvanelDevice.state === w, { timeout, polling: 50 }, state);
  } catch (e) {
    assert.fail((d.who || 'a device') + ' never became ' + state + ': ' + JSON.stringify(await deviceAt(d).catch(() => null)));
  }
}
const layerOf = (p) => p.evaluate(() => document.getElementById('screen-text').textContent);

// Every device's text layer the page's, the page's as it stands still
// before and after; with `want`, at the prompt it names.
async function allShow(page, devices, want, what) {
  if (want) await waitForPrompt(page, want, what);
  const until = Date.now() + 5000;
  for (;;) {
    const before = await screenText(page);
    const seen = await Promise.all(devices.map(layerOf));
    if (seen.every((t) => t === before) && (await screenText(page)) === before) return before;
    if (Date.now() > until) {
      const i = seen.findIndex((t) => t !== before);
      assert.fail(`${what}: ${devices[i].who} shows\n${seen[i]}\nthe page\n${before}`);
    }
    await sleep(30);
  }
}

// The canvas's pixels, as its size and a digest of them.
const pictureOf = (p) => p.evaluate(async () => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', d));
  return c.width + 'x' + c.height + ' ' + [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
});
// Where a device's canvas differs from the page's, for a failure's message.
async function pixelsUnlike(page, d) {
  const png = await page.evaluate(() => document.getElementById('screen').toDataURL());
  return d.evaluate(async (url) => {
    const img = await createImageBitmap(await (await fetch(url)).blob());
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    c.getContext('2d').drawImage(img, 0, 0);
    const want = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const mine = document.getElementById('screen');
    const got = mine.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0, first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (got[i] === want[i] && got[i + 1] === want[i + 1] && got[i + 2] === want[i + 2]) continue;
      ++n;
      first = first || [(i / 4) % c.width, Math.floor(i / 4 / c.width)];
    }
    return `${n} pixels differ, the first at ${first}; canvases ${c.width}x${c.height} and ${mine.width}x${mine.height}`;
  }, png);
}
// Every device's canvas the page's, pixel for pixel, in every phase of the
// cursor and of blinking text: the pictures each shows over 0.6 s (the
// cursor's phase turns every 8 of 70 frames a second, blinking text's every
// 16) are the page's pictures, all of them and no other. Resolves with how
// many there were.
async function samePicture(page, devices, what) {
  const until = Date.now() + 5000;
  for (;;) {
    const end = Date.now() + 600;
    const pictures = async (p) => {
      const seen = new Set();
      while (Date.now() < end) seen.add(await pictureOf(p));
      return seen;
    };
    const [shown, ...seen] = await Promise.all([page, ...devices].map(pictures));
    const unlike = seen.findIndex((s) => s.size !== shown.size || [...s].some((x) => !shown.has(x)));
    if (unlike < 0) return shown.size;
    if (Date.now() > until) {
      assert.fail(`${what}: the page showed ${shown.size} pictures, ${devices[unlike].who} ${seen[unlike].size}, ` +
        `${[...seen[unlike]].filter((x) => shown.has(x)).length} of them the page's; now ` + (await pixelsUnlike(page, devices[unlike])));
    }
  }
}
const WebSocketOpen = 1, WebSocketClosed = 3;
const deviceList = (page) => page.evaluate(() => [...document.querySelectorAll('#party-devices li')].map((li) => li.textContent));

test('a game of two players, each from a device page of their own, and a watcher: at every prompt every device shows the page\'s text and picture; a device dropped mid-turn rejoins as itself; a bad message closes only its sender', async (ctx, server) => {
  const { page, code } = await openRoom(ctx, server, (p) => p.setViewport({ width: 1280, height: 800 }));
  // ANN's page reaches the server through a link that can be cut; BOB's is a phone on its side.
  const link = await startProxy(server.port);
  ctx.owned.push(link);
  const ann = await openDevice(ctx, `http://127.0.0.1:${link.port}/room/${code}`, 'ANN', 'player');
  const bob = await openDevice(ctx, `${server.origin}/room/${code}`, 'BOB', 'player',
    { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const eve = await openDevice(ctx, `${server.origin}/room/${code}`, 'EVE', 'watcher');
  const eveId = (await deviceAt(eve)).id;
  await page.waitForFunction(() => document.getElementById('party-devices').children.length === 3);
  const everyone = ['ANN player, connected Remove', 'BOB player, connected Remove', 'EVE watcher, connected Remove'];
  assert.deepStrictEqual(await deviceList(page), everyone);
  let devices = [ann, bob, eve];
  await allShow(page, devices, /Press any key to begin/, 'the opening screen');
  assert.strictEqual(await samePicture(page, devices, 'the opening screen'), 4, 'the cursor and blinking text, each in both phases');
  // A key from a device, the prompt it leads to on every device, and whose key it was.
  const step = async (from, key, want, what, picture) => {
    await press(from, key);
    const shown = await allShow(page, devices, want, what);
    assert.strictEqual(await text(page, 'party-last'), 'Last key: ' + from.who, what);
    const pictures = picture ? await samePicture(page, devices, what) : 0;
    return { shown, pictures };
  };
  await step(ann, 'Enter', /sound on \(Y\/N\)/, 'the sound question', true);
  const players = (await step(bob, 'n', /How many players/, 'the players question', true)).shown;
  // The watcher's keys: its page sends none, and one its socket is made to
  // send is dropped by the server without a word.
  for (const k of ['1', 'Enter', 'Escape']) await press(eve, k);
  assert.deepStrictEqual(await eve.evaluate(() => window.torvanelDevice.sent), []);
  const eveSocket = 'window.sockets[window.sockets.length - 1]';
  await eve.evaluate(eveSocket + ".send('key 30 8 49')");
  await sleep(500);
  assert.strictEqual(await screenText(page), players, 'a watcher\'s 1 answers nothing');
  assert.ok(await page.evaluate(() => window.torvanel.lookingForKey));
  assert.strictEqual(await text(page, 'party-last'), 'Last key: BOB');
  assert.deepStrictEqual(await deviceAt(eve), { state: 'joined', id: eveId, status: 'Watching room ' + code + ' as EVE.', lines: 0, socket: WebSocketOpen });
  assert.deepStrictEqual(await deviceList(page), everyone);
  assert.deepStrictEqual(await eve.evaluate(eveSocket + '.lines.map((l) => l.split(" ")[0])'), ['welcome']);
  // The names typed on the devices: ANN's on its keyboard, BOB's in the typing field.
  assert.strictEqual((await step(ann, '2', /Player #1/, 'the first name', true)).pictures, 2, 'the cursor in both its phases');
  for (const ch of 'ANN') await press(ann, 'Shift+' + ch);
  await allShow(page, devices, /Player #1 +ANN/, 'ANN typed');
  await step(ann, 'Enter', /Player #2/, 'the second name');
  await bob.focus('#typing');
  await bob.keyboard.type('BOB');
  await allShow(page, devices, /Player #2 +BOB/, 'BOB typed');
  await step(bob, 'Enter', /ANN, hit any key to start spinner/, 'ANN\'s turn', true);
  await bob.focus('#screen');
  // Each turn: spun, stopped and answered right from the player's own page.
  const turn = async (p, next, midway) => {
    await press(p, 'x');
    await page.waitForFunction(() => /Hit any key to stop spinner/.test(document.getElementById('screen-text').textContent));
    await sleep(300);
    await press(p, 's');
    await page.waitForFunction(() => /Question +\d+/.test(document.getElementById('screen-text').textContent));
    const { question, letter } = rightLetter(+/Question +(\d+)/.exec(await screenText(page))[1]);
    // The countdown polls for the key once its first step is gone from the time bar.
    await page.waitForFunction((q) => {
      const t = document.getElementById('screen-text').textContent;
      return t.includes(q) && t.includes('│ ▓ │');
    }, {}, question.split(' ').slice(0, 2).join(' '));
    if (midway) await midway();
    await allShow(page, devices, null, p.who + '\'s question');
    await step(p, letter, new RegExp(next.who + ', hit any key to start spinner'), p.who + '\'s answer', true);
  };
  await turn(ann, bob, async () => {
    // ANN's link cut while the countdown runs: its page rejoins with its
    // token, as the same device, and is given the whole screen.
    const before = await deviceAt(ann);
    link.cut();
    await page.waitForFunction(() => /ANN player, dropped/.test(document.getElementById('party-devices').textContent));
    await waitDevice(ann, 'joined');
    assert.ok((await ann.evaluate(() => window.sockets.length)) >= 2, 'a new connection');
    assert.deepStrictEqual(await deviceAt(ann), before, 'as it was');
    await page.waitForFunction(() => /ANN player, connected/.test(document.getElementById('party-devices').textContent));
    assert.deepStrictEqual(await deviceList(page), everyone);
    assert.deepStrictEqual(await page.evaluate(() => window.torvanel.party.said.slice(-2)), ['ANN dropped out.', 'ANN is back.']);
    await ann.waitForFunction(() => window.sockets[window.sockets.length - 1].kinds.length > 0);
    assert.strictEqual(await ann.evaluate(() => window.sockets[window.sockets.length - 1].kinds[0]), 1, 'the whole screen first');
    await allShow(page, [ann], null, 'ANN back');
    await samePicture(page, [ann], 'ANN back');
  });
  await turn(bob, ann, async () => {
    fs.mkdirSync(screenshots, { recursive: true });
    await page.screenshot({ path: path.join(screenshots, 'party-game-shared-screen.png') });
    await bob.screenshot({ path: path.join(screenshots, 'party-game-device.png') });
  });
  // A bad message from the watcher's page: only it is closed, with the reason.
  await eve.evaluate(eveSocket + ".send('key 30 8')");
  await waitDevice(eve, 'refused');
  assert.match((await deviceAt(eve)).status, /^The server closed this device's connection: [^\n]+$/);
  await page.waitForFunction(() => /EVE watcher, dropped/.test(document.getElementById('party-devices').textContent));
  devices = [ann, bob];
  await allShow(page, devices, /ANN, hit any key to start spinner/, 'the second round, without EVE');
  // Escape ends the game: the winner, and out.
  const winner = (await step(ann, 'Escape', /Play again \(Y\/N\)/, 'the winner', true)).shown.split('\n');
  // Both answered right: both scored.
  const names = winner.findIndex((row) => /^ *│ +│ +│ +ANN +BOB +│/.test(row));
  const points = names > 0 && winner[names + 1].slice(15, 60).trim().split(/ +/).map(Number);
  assert.ok(points && points.length === 2 && points.every((n) => n > 0), winner.join('\n'));
  await step(bob, 'n', /Exit to DOS \(Y\/N\)/, 'the last question', true);
  await press(ann, 'y');
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  for (const d of devices) {
    await waitDevice(d, 'ended');
    const at = await deviceAt(d);
    assert.deepStrictEqual([at.status, at.lines, at.socket], ['The game has ended: the shared screen has left.', 0, WebSocketClosed], d.who);
  }
  for (const p of [page, ann, bob, eve]) assert.deepStrictEqual(p.errors, [], p.who || 'the page');
});

test('the server killed: every device says so in one line, the page that it reconnects, and the game goes on at the page; a device in Firefox plays and shows the page\'s picture', async (ctx, server) => {
  const { page, code } = await openRoom(ctx, server);
  const url = `${server.origin}/room/${code}`;
  const ann = await openDevice(ctx, url, 'ANN', 'player');
  // Firefox's page in a browser of its own (Chromium's where Firefox is not run).
  const other = browserNames.includes('firefox') ? new Session('firefox', null) : ctx;
  if (other !== ctx) ctx.owned.push(other);
  const fox = await openDevice(other, url, 'FOX', 'player');
  const devices = [ann, fox];
  await page.waitForFunction(() => document.getElementById('party-devices').children.length === 2);
  await allShow(page, devices, /Press any key to begin/, 'the opening screen');
  assert.strictEqual(await samePicture(page, devices, 'the opening screen'), 4, 'the cursor and blinking text, each in both phases');
  await press(fox, 'Enter');
  await allShow(page, devices, /sound on \(Y\/N\)/, 'the sound question');
  assert.strictEqual(await text(page, 'party-last'), 'Last key: FOX');
  await press(ann, 'n');
  const players = await allShow(page, devices, /How many players/, 'the players question');
  server.kill();
  // Each device: one line, and it goes on trying.
  for (const d of devices) {
    await waitDevice(d, 'gone', 10000);
    const at = await deviceAt(d);
    assert.match(at.status, /^The server is gone: trying again in \d+ s\.$/, d.who);
    assert.strictEqual(at.lines, 0, d.who);
    assert.strictEqual(await layerOf(d), players, d.who + ' keeps the last screen');
  }
  // The page: the game goes on while it tries (what it says once it gives
  // up, 30 s on, is the case of the server killed above).
  assert.strictEqual(await text(page, 'party-status'), 'The connection to the room dropped: reconnecting...');
  await page.keyboard.press('1');
  await waitForPrompt(page, /Player #1/, 'the name, while reconnecting');
  await press(page, 'Shift+Z');
  await press(page, 'Enter');
  await waitForPrompt(page, /Z, hit any key to start spinner/, 'the turn');
  for (const d of devices) assert.match((await deviceAt(d)).status, /^The server is gone: /, d.who);
  // Nothing on the console but the browser's own word of each connection refused.
  const refused = /^WebSocket connection to '[^']*' failed: .*ERR_CONNECTION_REFUSED$|^Firefox can’t establish a connection to the server at ws:/;
  for (const p of [page, ...devices]) assert.deepStrictEqual(p.errors.filter((e) => !refused.test(e)), [], p.who || 'the page');
});

const layout = (page) => page.evaluate(() => {
  const rect = (id) => {
    const el = document.getElementById(id);
    if (!el || el.hidden) return null;
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const canvas = document.getElementById('screen');
  return {
    scale: canvas.getBoundingClientRect().width * devicePixelRatio / canvas.width,
    canvas: rect('screen'), party: rect('party'), below: document.getElementById('party').classList.contains('below'),
    manual: rect('manual'), manualOver: document.getElementById('manual').classList.contains('over'),
    width: innerWidth, height: innerHeight, scrollX: document.documentElement.scrollWidth > innerWidth,
  };
});
test('the room\'s panel beside the game on a wide screen, below it on a narrow one, never over it; its accessibility tree', async (ctx, server) => {
  fs.mkdirSync(screenshots, { recursive: true });
  const cases = [
    { width: 1280, height: 800, deviceScaleFactor: 1, beside: true },
    { width: 1920, height: 1080, deviceScaleFactor: 1, beside: true },
    { width: 844, height: 390, deviceScaleFactor: 3, beside: false, phone: true },
  ];
  for (const c of cases) {
    const { beside, phone, ...viewport } = c;
    const { page, code } = await openRoom(ctx, server, (p) => p.setViewport({ ...viewport, isMobile: !!phone, hasTouch: !!phone }));
    const ann = await device(server, code, 'player', 'ANN');
    await device(server, code, 'watcher', 'BOB');
    await page.waitForFunction(() => document.getElementById('party-devices').children.length === 2);
    ann.send('key 40 8 0');
    await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
    await page.waitForFunction(() => document.getElementById('party-qr').complete);
    await sleep(200);
    const name = `party-${ctx.name}-${c.width}x${c.height}`;
    await page.screenshot({ path: path.join(screenshots, name + '.png') });
    if (!beside) await page.screenshot({ path: path.join(screenshots, name + '-page.png'), fullPage: true });
    const at = await layout(page);
    const what = name + ' ' + JSON.stringify(at);
    assert.strictEqual(at.below, !beside, what);
    assert.ok(at.scale >= 1 && at.scale === Math.round(at.scale) && !at.scrollX, what);
    if (beside) assert.ok(at.canvas.right <= at.party.left && at.party.right <= at.width, what);
    else assert.ok(at.canvas.bottom <= at.party.top && at.party.right <= at.width, what);
    if (ctx.name === 'chromium' && c.width === 1280) {
      const cdp = await page.createCDPSession();
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const byId = new Map(nodes.map((n) => [n.nodeId, n]));
      const role = (n) => n.role && n.role.value;
      const label = (n) => (n.name && n.name.value) || '';
      const region = nodes.find((n) => role(n) === 'region' && label(n) === 'Playing together');
      assert.ok(region, 'a region named Playing together');
      const lines = [];
      const walk = (n, depth) => {
        if (!n.ignored) lines.push('  '.repeat(depth) + role(n) + (label(n) ? ' "' + label(n) + '"' : ''));
        for (const id of n.childIds || []) if (byId.has(id)) walk(byId.get(id), n.ignored ? depth : depth + 1);
      };
      walk(region, 0);
      const tree = lines.join('\n');
      fs.writeFileSync(path.join(screenshots, 'party-panel-ax.txt'), tree + '\n');
      for (const want of [code.split('').join(' '), server.origin + '/room/' + code, 'Last key: ANN',
        'button "Remove ANN"', 'button "Remove BOB"', 'log "Joins and leaves"', 'image "QR code of the address to join: ']) {
        assert.ok(tree.includes(want), want + ' in\n' + tree);
      }
      assert.ok(!tree.includes('StaticText "' + code + '"'), 'the code is spelled, not read as a word');
    }
    if (beside) {
      // The manual too: beside both where there is room, else over them.
      await openManual(page);
      await page.waitForFunction(() => document.getElementById('manual-text').textContent.length > 1000);
      await sleep(100);
      await page.screenshot({ path: path.join(screenshots, name + '-manual.png') });
      const open = await layout(page);
      const seen = name + ' with the manual ' + JSON.stringify(open);
      assert.ok(open.scale >= 1 && open.scale === Math.round(open.scale) && !open.scrollX, seen);
      assert.ok(open.canvas.right <= open.party.left, seen);
      if (!open.manualOver) assert.ok(open.party.right <= open.manual.left && open.manual.right <= open.width, seen);
      assert.strictEqual(open.manualOver, c.width < 1900, seen);
    }
    assert.deepStrictEqual(page.errors, [], what);
  }
});

(async () => {
  // A server of its own for each test.
  const { passed, failed } = await runTests(tests, {
    wanted: (t, name) => name === 'chromium' || t.both,
    run: async (t, ctx) => {
      const server = await startParty();
      try {
        await t.f(ctx, server);
      } finally {
        server.kill();
      }
    },
  });
  console.log(`${passed} passed, ${failed} failed; screenshots in ${screenshots}`);
  process.exit(failed ? 1 : 0);
})();
