// The browsers the page's tests drive (Debian's Chromium and Firefox ESR,
// through puppeteer-core, Firefox over WebDriver BiDi), and a test's
// Session: each page it opens has a profile of its own (a browser context
// in Chromium, a browser in Firefox, whose pages of one window hide each
// other, and a hidden page holds the game's clock), every console error of
// it recorded in page.errors. For web_test.js, party_test.js and
// device_test.js.
'use strict';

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

module.exports = { asRoot, browsers, puppeteer, Session, watched };
