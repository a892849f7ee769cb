// A key's way with the real game: headless Chromium runs the page as a
// room's shared screen, served by a torvanel-party of its own on loopback;
// the game waits at the first player's name prompt, where every letter and
// every Backspace changes the name field. torvanel-party-load joins 4
// players and 50 watchers to that room and keys a letter and Backspace in
// turn, one key at a time; for each key it takes the time to the first
// device and to every device that got the screen message the key caused,
// beside a synthetic shared screen's room on the same server keyed in the
// same turns (the floor without the browser and the game).
// node measure_party_game.js SITE_DIR PARTY_BIN LOAD_BIN
// (PUPPETEER_CORE: where puppeteer-core is; CHROMIUM: the browser;
// MEASURE_KEYS, MEASURE_RATE: keys to each room and how many a second;
// MEASURE_SCREENSHOT: a file for the page's picture while the keys come).
'use strict';

const { spawn } = require('child_process');
const path = require('path');
const puppeteer = require(process.env.PUPPETEER_CORE || 'puppeteer-core');

const [site, partyBin, loadBin] = process.argv.slice(2).map((p) => p && path.resolve(p));
const keys = +(process.env.MEASURE_KEYS || 300);
const rate = +(process.env.MEASURE_RATE || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// torvanel-party on a loopback port of its own; joins unlimited, for every
// device comes from this one machine.
function startParty() {
  const proc = spawn(partyBin, ['--listen', '127.0.0.1', '--port', '0', '--site', site, '--join-limit', '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('torvanel-party said no port: ' + said)), 10000);
    proc.stdout.on('data', (d) => {
      said += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(said);
      if (!m) return;
      clearTimeout(timer);
      resolve({ proc, port: +m[1] });
    });
    proc.stderr.on('data', (d) => (said += d));
    proc.on('exit', (code) => reject(new Error('torvanel-party ended (' + code + '): ' + said)));
  });
}

async function waitForPrompt(page, want, what) {
  try {
    await page.waitForFunction((s) => window.torvanel.lookingForKey &&
      new RegExp(s).test(document.getElementById('screen-text').textContent), { timeout: 15000 }, want.source);
  } catch (e) {
    throw new Error(what + ': the page shows\n' + await page.evaluate(() => document.getElementById('screen-text').textContent));
  }
}

// The load's own run, its lines passed on as they come; resolves with its status.
function runLoad(args) {
  const proc = spawn(loadBin, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  proc.stdout.on('data', (d) => process.stdout.write(d));
  const killer = setTimeout(() => proc.kill('SIGKILL'), 150000);
  return new Promise((resolve) => proc.on('exit', (code) => {
    clearTimeout(killer);
    resolve(code);
  }));
}

async function main() {
  const server = await startParty();
  let browser = null;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: process.getuid() === 0 ? ['--no-sandbox'] : [],
    });
    // A context of its own, its one page visible: a hidden page holds the game's clock.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    // Inside the page: from a key's message there to the next screen
    // message with cells in it that the page sends (its answer; the
    // cursor's blink alone is a header of 13 bytes).
    await page.evaluateOnNewDocument(() => {
      const inPage = (window.partyKeyToSend = []);
      let keyAt = -1;
      window.WebSocket = class extends WebSocket {
        set onmessage(f) {
          super.onmessage = (e) => {
            if (typeof e.data === 'string' && e.data.startsWith('key ')) keyAt = performance.now();
            f(e);
          };
        }
        send(data) {
          super.send(data);
          if (keyAt >= 0 && typeof data !== 'string' && data.byteLength > 13) {
            inPage.push(performance.now() - keyAt);
            keyAt = -1;
          }
        }
      };
    });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(`http://127.0.0.1:${server.port}/`);
    await waitForPrompt(page, /Press any key to begin/, 'the opening screen');
    await page.click('#party-toggle');
    await page.waitForFunction(() => window.torvanel.party.state() === 'open', { timeout: 10000 });
    const code = await page.evaluate(() => document.getElementById('party-code').textContent);
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await waitForPrompt(page, /sound on \(Y\/N\)/, 'the sound question');
    await page.keyboard.press('n');
    await waitForPrompt(page, /How many players/, 'the players question');
    await page.keyboard.press('1');
    await waitForPrompt(page, /Player #1/, 'the first name');
    const visible = await page.evaluate(() => document.visibilityState);
    console.log(`  Chromium ${(await browser.version()).replace(/^[^/]*\//, '')} headless, the page ${visible} in a context` +
      ` of its own; room ${code} on torvanel-party at 127.0.0.1:${server.port}`);
    const sentBefore = await page.evaluate(() => window.torvanel.party.sent);
    const shot = process.env.MEASURE_SCREENSHOT;
    const shooting = shot ? sleep(8000).then(() => page.screenshot({ path: shot })).catch(() => {}) : null;
    const status = await runLoad(['join', '--port', String(server.port), '--code', code, '--players', '4',
      '--watchers', '50', '--keys', String(keys), '--rate', String(rate)]);
    if (shooting) await shooting;
    const [sent, field, devices] = await page.evaluate(() => [window.torvanel.party.sent,
      document.getElementById('screen-text').textContent.split('\n')[2].slice(31, 39),
      document.getElementById('party-devices').children.length]);
    console.log(`  the page sent ${sent - sentBefore} screen messages meanwhile (its cursor's blink among them);` +
      ` ${devices} devices in its list; its name field now "${field}"`);
    const inPage = (await page.evaluate(() => window.partyKeyToSend)).sort((a, b) => a - b);
    const at = (q) => inPage.length ? inPage[Math.min(inPage.length - 1, Math.round(q * (inPage.length - 1)))].toFixed(3) : '-';
    console.log(`  inside the page, from a key's message to its answer sent (performance.now(), ${inPage.length} keys):` +
      ` median ${at(0.5)} ms, p99 ${at(0.99)} ms`);
    if (errors.length) console.log('  the page said: ' + errors.join('; '));
    if (status !== 0 || errors.length) process.exitCode = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.proc.kill('SIGTERM');
  }
}

main().catch((e) => {
  console.log('  ' + e.message);
  process.exitCode = 1;
});
