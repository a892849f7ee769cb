// The browsers the page's tests drive (Debian's Chromium and Firefox ESR,
// through puppeteer-core, Firefox over WebDriver BiDi), and a test's
// Session: each page it opens has a profile of its own (a browser context
// in Chromium, a browser in Firefox, whose pages of one window hide each
// other, and a hidden page holds the game's clock), every console error of
// it recorded in page.errors. For web_test.js, party_test.js and
// device_test.js.
'use strict';

const { execFileSync } = require('child_process');
const puppeteer = require(process.env.PUPPETEER_CORE || 'puppeteer-core');

const asRoot = process.getuid && process.getuid() === 0;
const browsers = {
  chromium: () => puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: asRoot ? ['--no-sandbox'] : [],
  }),
  firefox: () => puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    // A machine without a sound device: Firefox's stand-in one lets the
    // page's audio context run, as Chromium's headless one does.
    extraPrefsFirefox: { 'media.cubeb.force_mock_context': true },
  }),
};

// What a test is given: `open` makes a page with a profile of its own,
// `openBeside` another page with the profile of one open already.
class Session {
  constructor(name, shared) {
    this.name = name;
    this.shared = shared;  // Chromium's one browser, or null
    this.owned = [];  // what to close at the end of the test
  }

  // `prepare(page)` runs before the page loads (e.g. scripts for each new document).
  async open(url, prepare) {
    let context;
    if (this.shared) {
      context = await this.shared.createBrowserContext();
      this.owned.push(context);
    } else {
      const browser = await browsers[this.name]();
      this.owned.push(browser);
      context = browser.defaultBrowserContext();
    }
    return watched(await context.newPage(), url, prepare);
  }

  async openBeside(page, url, prepare) {
    return watched(await page.browserContext().newPage(), url, prepare);
  }

  async close() {
    for (const o of this.owned.reverse()) await o.close().catch(() => {});
  }
}

// A page that records every console error.
async function watched(page, url, prepare) {
  page.errors = [];
  if (prepare) await prepare(page);
  page.on('console', (m) => m.type() === 'error' && page.errors.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  return page;
}

// A key as 'Enter', 'n' or 'Shift+A', pressed on `page`.
async function press(page, key) {
  const parts = key.split('+');
  const last = parts.pop();
  for (const m of parts) await page.keyboard.down(m);
  await page.keyboard.press(last);
  for (const m of parts.reverse()) await page.keyboard.up(m);
}

// F1 twice, at a help page: the manual's panel opens, with its text or
// the line that says it could not be loaded.
async function openManual(page) {
  await page.keyboard.press('F1');
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.keyboard.press('F1');
  await page.waitForFunction(() => !document.getElementById('manual').hidden &&
    document.getElementById('manual-text').textContent.length > 0);
}

// The shipped bank's question and right letter (small) of each record, as
// `torvanel-questions list` gives them: record => { question, letter }.
function answersOf(questionsBin, bank) {
  let answers;
  return (record) => {
    if (!answers) {
      answers = {};
      const list = execFileSync(questionsBin, ['list', bank], { encoding: 'utf8' });
      let n = 0;
      for (const line of list.split('\n')) {
        const m = /^# record (\d+)$/.exec(line);
        if (m) n = +m[1];
        const q = /^Q: (.*)$/.exec(line);
        if (q) answers[n] = { question: q[1] };
        const a = /^\*([ABCD]): /.exec(line);
        if (a) answers[n].letter = a[1].toLowerCase();
      }
    }
    return answers[record];
  };
}

// The browsers TORVANEL_BROWSERS names (both by default).
const browserNames = (process.env.TORVANEL_BROWSERS || 'chromium firefox').split(/\s+/).filter(Boolean);

// Runs each test ({ name, f }) in each browser that `wanted(test, browser)`
// keeps and whose name TORVANEL_WEB_TESTS matches, with a Session of its
// own, as `run(test, ctx)` says (by default test.f(ctx)); `started(browser)`
// before a browser's first. Says ok or FAIL for each; returns the counts.
async function runTests(tests, { wanted = () => true, run = (t, ctx) => t.f(ctx), started = () => {} } = {}) {
  const only = process.env.TORVANEL_WEB_TESTS ? new RegExp(process.env.TORVANEL_WEB_TESTS) : null;
  let passed = 0, failed = 0;
  for (const name of browserNames) {
    const chosen = tests.filter((t) => wanted(t, name) && (!only || only.test(t.name)));
    if (!chosen.length) continue;
    started(name);
    // Chromium's contexts are profiles of their own; Firefox gets a browser each time.
    const shared = name === 'chromium' ? await browsers.chromium() : null;
    for (const t of chosen) {
      const ctx = new Session(name, shared);
      const t0 = Date.now();
      try {
        await run(t, ctx);
        ++passed;
        console.log(`ok   ${name}: ${t.name} (${Date.now() - t0} ms)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL ${name}: ${t.name}\n` + (e && e.stack));
      } finally {
        await ctx.close();
      }
    }
    if (shared) await shared.close();
  }
  return { passed, failed };
}

module.exports = { answersOf, asRoot, browserNames, browsers, openManual, press, puppeteer, runTests, Session, watched };
