// The page as a room's shared screen, with torvanel-party serving the site:
// node party_test.js SITE_DIR PARTY_BIN. Devices are synthetic clients of
// the tests' own (ws_client.js); each page has a profile of its own
// (browsers.js). TORVANEL_BROWSERS and TORVANEL_WEB_TESTS choose as in
// web_test.js; Firefox runs the cases marked for both browsers.
'use strict';

const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { browsers, Session } = require('./browsers');
const { serveSite } = require('./site_server');
const ws = require('./ws_client');

const [site, partyBin] = process.argv.slice(2);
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
      await page.keyboard.press('F1');
      await sleep(300);
      await page.keyboard.press('F1');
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
  const names = (process.env.TORVANEL_BROWSERS || 'chromium firefox').split(/\s+/).filter(Boolean);
  const only = process.env.TORVANEL_WEB_TESTS ? new RegExp(process.env.TORVANEL_WEB_TESTS) : null;
  let passed = 0, failed = 0;
  for (const name of names) {
    const shared = name === 'chromium' ? await browsers.chromium() : null;
    for (const t of tests) {
      if (only && !only.test(t.name)) continue;
      if (name !== 'chromium' && !t.both) continue;
      const ctx = new Session(name, shared);
      const server = await startParty();
      const t0 = Date.now();
      try {
        await t.f(ctx, server);
        ++passed;
        console.log(`ok   ${name}: ${t.name} (${Date.now() - t0} ms)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${name}: ${t.name}\n` + (e && e.stack));
      } finally {
        await ctx.close();
        server.kill();
      }
    }
    if (shared) await shared.close();
  }
  console.log(`${passed} passed, ${failed} failed; screenshots in ${screenshots}`);
  process.exit(failed ? 1 : 0);
})();
