// Shared by the browser tests and benchmarks: the build's page served on
// 127.0.0.1 (the server started and stopped by its process id), Debian's
// Chromium or, with PETARI_BROWSER=firefox, Debian's Firefox ESR (through
// WebDriver BiDi) driven headless by puppeteer-core, and the page's frames
// watched.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (error) {
  console.error('FAIL: puppeteer-core is not installed (PUPPETEER_SKIP_DOWNLOAD=1 npm ci in tests/web/e2e)');
  process.exit(1);
}

const CHROMIUM = process.env.PETARI_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.PETARI_FIREFOX || '/usr/bin/firefox-esr';
const browserName = process.env.PETARI_BROWSER || 'chromium';
const isFirefox = browserName === 'firefox';
if (!['chromium', 'firefox'].includes(browserName)) {
  console.error(`FAIL: PETARI_BROWSER is ${browserName}, not chromium or firefox`);
  process.exit(1);
}

// Firefox's own preferences for a fresh profile on a machine without a
// network: nothing it starts by itself may reach beyond 127.0.0.1 (no
// updates, telemetry, remote settings, safe browsing lists, captive portal
// or connectivity checks, prefetches), and sound plays only after a gesture,
// as in a browser as shipped.
const firefoxPrefs = {
  'app.update.enabled': false,
  'app.update.auto': false,
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'browser.aboutHomeStartup.enabled': false,
  'browser.newtabpage.enabled': false,
  'browser.newtabpage.activity-stream.feeds.section.topstories': false,
  'browser.newtabpage.activity-stream.feeds.snippets': false,
  'browser.newtabpage.activity-stream.showSponsored': false,
  'browser.ping-centre.telemetry': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.downloads.remote.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.search.update': false,
  'browser.search.geoip.url': '',
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.topsites.contile.enabled': false,
  'captivedetect.canonicalURL': '',
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'extensions.update.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.blocklist.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'media.autoplay.default': 1,
  'media.autoplay.blocking_policy': 0,
  'media.gmp-manager.url': '',
  'media.gmp-gmpopenh264.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.http.speculative-parallel-limit': 0,
  'network.prefetch-next': false,
  // Anything but 127.0.0.1 and localhost (never proxied) goes to a proxy
  // that is not there, should something above be missed or come new.
  'network.proxy.type': 1,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': 9,
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': 9,
  'network.proxy.share_proxy_settings': true,
  'network.trr.mode': 5,
  'security.remote_settings.crlite_filters.enabled': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.unified': false,
  'toolkit.telemetry.archive.enabled': false,
  'toolkit.telemetry.server': '',
  'toolkit.coverage.endpoint.base': '',
};

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exit(1);
}

// Starts tests/web/serve.js on a free port; resolves to {url, stop}.
function startServer(folder, hide = []) {
  const args = [path.join(__dirname, '..', 'serve.js'), folder, '0'];
  for (const name of hide) args.push('--hide', name);
  const server = spawn(process.execPath, args, {stdio: ['ignore', 'pipe', 'inherit']});
  const stop = () => {
    if (server.exitCode === null && server.signalCode === null) process.kill(server.pid, 'SIGTERM');
  };
  process.on('exit', stop);
  // The network gone at once: the server killed, its open connections with it.
  const ended = new Promise((resolve) => server.on('exit', resolve));
  const kill = () => {
    if (server.exitCode === null && server.signalCode === null) process.kill(server.pid, 'SIGKILL');
    return ended;
  };
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the server ended (status ${code})`)));
    readline.createInterface({input: server.stdout}).once('line', (url) => resolve({url, stop, kill}));
  });
}

// What every test page watches: each new frame is classified as it reaches
// the canvas (a round shows the yellow life bars, the title is the first
// frame the game showed), and the keys the game takes are logged.
function pageWatcher() {
  window.__frames = [];
  window.__firstFrame = null;
  window.__consoleLines = [];
  window.Module = {
    preRun: [() => {
      const petari = window.Module.petari;
      petari.keyLog = [];
      petari.onPresent = () => {
        const data = petari.context.getImageData(0, 0, 400, 297).data;
        // The bars are yellow; a fighter drawn over them (ORed in) keeps
        // them so or whiter, which only lengthens a row: the shortest row
        // is the bar.
        const yellow = (x, y) => {
          const i = (y * 400 + x) * 4;
          return data[i] === 255 && data[i + 1] === 255;
        };
        let left = 400;
        let right = 400;
        for (let y = 281; y < 297; ++y) {
          let l = 0;
          while (l < 400 && yellow(l, y)) ++l;
          let r = 0;
          while (r < 400 && yellow(399 - r, y)) ++r;
          left = Math.min(left, l);
          right = Math.min(right, r);
        }
        let kind;
        if (!window.__firstFrame) {
          window.__firstFrame = Array.from(data);
          kind = 'title';
        } else if (left || right) {
          kind = 'round';
        } else {
          const first = window.__firstFrame;
          let same = true;
          for (let i = 0; i < data.length && same; ++i) same = data[i] === first[i];
          kind = same ? 'title' : 'other';
        }
        window.__frames.push({kind, left, right, time: performance.now()});
      };
    }],
  };
}

// Chromium (or Firefox) with a page of the given size and device pixel ratio
// (and touch, as puppeteer's viewports have it, in Chromium). Firefox gets a
// fresh profile of its own, which puppeteer removes when it closes.
async function openBrowser(viewport = {}) {
  const defaultViewport = {width: 800, height: 600, deviceScaleFactor: 1, ...viewport};
  if (isFirefox) {
    if (!fs.existsSync(FIREFOX)) fail(`no browser at ${FIREFOX} (apt-get install firefox-esr)`);
    const browser = await puppeteer.launch({browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX,
                                            headless: true, defaultViewport, extraPrefsFirefox: firefoxPrefs,
                                            // A release build heeds services.settings.server only so.
                                            env: {...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: '1'},
                                            protocolTimeout: 120000});
    process.on('exit', () => {
      const child = browser.process();
      if (child && child.exitCode === null) process.kill(child.pid, 'SIGKILL');
    });
    return browser;
  }
  if (!fs.existsSync(CHROMIUM)) fail(`no browser at ${CHROMIUM} (apt-get install chromium)`);
  // Sound waits for the player's first gesture, as in a browser as shipped
  // (user-gesture-required holds back media elements only, not Web Audio).
  const args = ['--autoplay-policy=document-user-activation-required', '--disable-gpu'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args,
                                          defaultViewport,
                                          protocolTimeout: 120000});
  process.on('exit', () => {
    const child = browser.process();
    if (child && child.exitCode === null) process.kill(child.pid, 'SIGKILL');
  });
  return browser;
}

async function openGame(browser, url) {
  const page = await browser.newPage();
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
  await page.evaluateOnNewDocument(pageWatcher);
  await page.goto(url, {waitUntil: 'load'});
  page.consoleLines = consoleLines;
  return page;
}

// Polls `test` (run in the page) until it is truthy; fails after `ms`.
async function waitInPage(page, test, ms, what, ...args) {
  try {
    return await page.waitForFunction(test, {timeout: ms, polling: 20}, ...args);
  } catch (error) {
    fail(`${what} did not happen within ${ms} ms (${error.message.split('\n')[0]})`);
  }
}

const frames = (page) => page.evaluate(() => window.__frames);

async function tap(page, key, holdMs = 40) {
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, holdMs));
  await page.keyboard.up(key);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

module.exports = {isFirefox, browserName, fail, startServer, openBrowser, openGame, waitInPage, frames, tap, sleep};
