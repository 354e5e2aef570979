#!/usr/bin/env node
// Matches over the network between pages in Debian's headless Chromium,
// through the real duel server on 127.0.0.1 serving the web build's folder.
// Usage: duel_e2e.js CASE WEB_BUILD SERVER [SCREENSHOT_FOLDER]
//   match          one page opens a room with the button, a second opens
//                  its link; they play a whole match to the same banner
//   fullRoom       a third page opening the link is turned away and shows
//                  the title after the message
//   partnerLeaves  one page goes mid-round; the other shows the message for
//                  2 s, then its title, and its keys are the title's again
//   linux          the Linux game (PETARI_LINUX_GAME, on the X display in
//                  DISPLAY) joins a page's room from its link; they play a
//                  whole match and show the same banner, pixel for pixel;
//                  when the page goes, the Linux game lives on
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const {fail, openBrowser, openGame, waitInPage, frames, tap, sleep} = require('./browser');

const [testCase, webBuild, serverProgram, shots] = process.argv.slice(2);
if (!serverProgram) fail('usage: duel_e2e.js CASE WEB_BUILD SERVER [SCREENSHOT_FOLDER]');
if (!fs.existsSync(serverProgram)) fail(`no duel server at ${serverProgram}`);

// The real server on a free port, stopped by its process id.
function startDuelServer() {
  const server = spawn(serverProgram, ['--listen', '127.0.0.1:0', '--root', path.resolve(webBuild)],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const stop = () => {
    if (server.exitCode === null) process.kill(server.pid, 'SIGTERM');
  };
  process.on('exit', stop);
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the server ended (status ${code})`)));
    readline.createInterface({input: server.stdout}).on('line', (line) => {
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(line);
      if (match) resolve({url: match[1], stop});
    });
  });
}

const CODE = /^#duel=[0-9A-HJKMNP-TV-Z]{12}$/;

// The first page opens a room with its button; resolves to the room's link.
async function openRoom(page) {
  await waitInPage(page, () => {
    const button = document.getElementById('duel-open');
    return button && !button.hidden && !document.getElementById('duel').hidden;
  }, 10000, 'the duel button');
  await page.click('#duel-open');
  // The page comes back with the room's link as its address and joins it.
  await waitInPage(page, () => window.Module && Module.petari && Module.petari.duel.live &&
                               document.getElementById('duel-link').value !== '', 10000, 'the room\'s link');
  const {hash, href, shown} = await page.evaluate(() => ({
    hash: location.hash, href: location.href, shown: document.getElementById('duel-link').value,
  }));
  if (!CODE.test(hash)) fail(`the page's address after the button is ${href}`);
  if (shown !== href) fail(`the link shown (${shown}) is not the page's address (${href})`);
  // The waiting screen: the first frame, and nothing after it yet.
  await waitInPage(page, () => window.__frames.length >= 1, 10000, 'the waiting screen');
  return href;
}

// Each player's page in a browser of its own, as on two machines: a page in
// a background tab of one browser would have its timers slowed.
async function joinRoom(link) {
  const browser = await openBrowser();
  const page = await openGame(browser, link);
  await waitInPage(page, () => window.__frames.length >= 1, 10000, 'the joiner\'s first frame');
  return page;
}

const roundsSeen = (page) => waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 15000,
                                        'the first round');

// Where a page's match ended: the banner's index, and the lives it showed
// (from the last round's bars, 1.2 px a life).
async function matchEnd(page) {
  return page.evaluate(() => {
    const list = window.__frames;
    const at = list.findIndex((f, i) => i > 0 && f.kind === 'other' && list[i - 1].kind === 'round');
    if (at < 0) return null;
    const last = list[at - 1];
    return {at, lives: [Math.round(last.left / 1.2), Math.round(last.right / 1.2)]};
  });
}

async function shot(page, name) {
  if (!shots) return;
  fs.mkdirSync(shots, {recursive: true});
  await page.screenshot({path: path.join(shots, name)});
}

// A digest of what the page's canvas shows now.
const canvasDigest = (page) => page.evaluate(() => {
  const data = Module.petari.context.getImageData(0, 0, 400, 297).data;
  let h = 2166136261;
  for (let i = 0; i < data.length; ++i) h = Math.imul(h ^ data[i], 16777619) >>> 0;
  return h;
});

// The title menu as a page in no room shows it first.
async function titleDigest(browser, server) {
  const page = await openGame(browser, server.url);
  await waitInPage(page, () => window.__frames.length >= 1, 10000, 'a plain page\'s title');
  const digest = await canvasDigest(page);
  await page.close();
  return digest;
}

// After a room ends: the message stands 2 s, then comes the title menu.
async function messageThenTitle(page, from, title) {
  await waitInPage(page, (n) => {
    const list = window.__frames.slice(n);
    const message = list.findIndex((f) => f.kind !== 'round');
    return message >= 0 && list.length > message + 1;
  }, 10000, 'the message and the screen after it', from);
  await sleep(200);
  const list = (await frames(page)).slice(from);
  const message = list.findIndex((f) => f.kind !== 'round');
  const held = list[message + 1].time - list[message].time;
  if (held < 1900 || held > 2600) fail(`the message stood ${held.toFixed(0)} ms, not 2000`);
  if ((await canvasDigest(page)) !== title) fail('the screen after the message is not the title menu');
  if (await page.evaluate(() => location.hash !== '')) fail('the page still names the room');
}

const cases = {
  async match(browser, server) {
    const opener = await openGame(browser, server.url);
    const link = await openRoom(opener);
    await shot(opener, 'duel-waiting.png');
    const joiner = await joinRoom(link);
    await roundsSeen(opener);
    await roundsSeen(joiner);
    await shot(joiner, 'duel-match-joiner.png');
    // A touch anywhere on the page is a press and a release of the page's
    // player's key; a tap on the page's own buttons is not.
    const taken = () => joiner.evaluate(() => Module.petari.keyLog.length);
    const before = await taken();
    await joiner.click('#duel-copy');
    await sleep(300);
    if ((await taken()) !== before) fail('a tap on the Copy button struck');
    await joiner.mouse.click(5, 5);
    await waitInPage(joiner, (n) => Module.petari.keyLog.length >= n + 2, 3000, 'a touch taken as a strike', before);
    // The opener strikes with any key, over and over; the joiner never.
    const deadline = Date.now() + 120000;
    let ends;
    for (let tries = 1; ; ++tries) {
      await tap(opener, 'KeyA', 30);
      await sleep(40);
      if (tries % 5) continue;
      ends = [await matchEnd(opener), await matchEnd(joiner)];
      if (ends[0] && ends[1]) break;
      if (Date.now() > deadline) fail('no banner on both pages after two minutes of rounds');
    }
    await shot(opener, 'duel-banner.png');
    const [a, b] = ends;
    if (a.lives.join() !== b.lives.join()) fail(`the pages ended on lives ${a.lives} and ${b.lives}`);
    // The bars show the lives before the last blow, which costs at most 15.
    if (Math.min(...a.lives) > 15) {
      const around = (await frames(opener)).slice(Math.max(0, a.at - 6), a.at + 3)
        .map((f) => `${f.kind}:${f.left}/${f.right}@${f.time.toFixed(0)}`).join(' ');
      fail(`the match ended with lives of ${a.lives}; frames around its end: ${around}`);
    }
    // Both played the same rounds: the same deals, so the same count.
    const rounds = async (page, end) => (await frames(page)).slice(0, end).filter((f) => f.kind === 'round').length;
    if (Math.abs((await rounds(opener, a.at)) - (await rounds(joiner, b.at))) > 5) {
      fail('the pages drew very different numbers of round frames');
    }
    // Both stay in the room, back on its waiting screen.
    for (const page of [opener, joiner]) {
      await waitInPage(page, (i) => window.__frames.length > i + 1, 5000, 'the screen after the banner',
                       (page === opener ? a : b).at);
      const inRoom = await page.evaluate(() => Module.petari.duel.live && /^#duel=/.test(location.hash));
      if (!inRoom) fail('a page left the room after the banner');
    }
    console.log(`PASS match: lives ${a.lives} on both pages`);
  },

  async fullRoom(browser, server) {
    const title = await titleDigest(browser, server);
    const opener = await openGame(browser, server.url);
    const link = await openRoom(opener);
    const joiner = await joinRoom(link);
    await roundsSeen(joiner);
    const third = await joinRoom(link);
    await waitInPage(third, () => !Module.petari.duel.live, 10000, 'the third page turned away');
    const status = await third.$eval('#duel-status', (e) => (e.hidden ? '' : e.textContent));
    if (!/room full/.test(status)) fail(`the third page says "${status}", not that the room is full`);
    if (await third.evaluate(() => location.hash !== '')) fail('the third page still names the room');
    await messageThenTitle(third, 1, title);
    // The two in the room play on.
    const before = (await frames(joiner)).length;
    await waitInPage(joiner, (n) => window.__frames.length > n + 2, 5000, 'the match going on', before);
    if (!(await opener.evaluate(() => Module.petari.duel.live))) fail('the opener lost its room');
    console.log('PASS fullRoom');
  },

  async partnerLeaves(browser, server) {
    const title = await titleDigest(browser, server);
    const opener = await openGame(browser, server.url);
    const link = await openRoom(opener);
    const joiner = await joinRoom(link);
    await roundsSeen(opener);
    await sleep(300);
    const before = (await frames(opener)).length;
    await joiner.close();
    await waitInPage(opener, () => !Module.petari.duel.live, 10000, 'the room ending');
    await messageThenTitle(opener, before, title);
    if (await opener.$eval('#duel-open', (e) => e.hidden)) fail('no button for a new room after the match');
    // Keys are the title's again: Q moves the cursor. The title looks at its
    // keys once a pass (100 ms), so Q is held past a pass's end.
    const n = (await frames(opener)).length;
    await tap(opener, 'KeyQ', 250);
    await waitInPage(opener, (i) => window.__frames.length > i, 3000, 'Q moving the title\'s cursor', n);
    if ((await frames(opener)).slice(n).some((f) => f.kind === 'round')) fail('Q started a round');
    console.log('PASS partnerLeaves');
  },
};

// The Linux game's window as raw RGB (400 x 297), or null while it has none.
function linuxFrame(pid, file) {
  try {
    const window = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).toString().split('\n')[0];
    execFileSync('import', ['-window', window, '-depth', '8', `rgb:${file}`], {stdio: ['ignore', 'ignore', 'pipe']});
    return fs.readFileSync(file);
  } catch (error) {
    return null;
  }
}

// The page's canvas now, as raw RGB.
const pageFrame = (page) => page.evaluate(() => {
  const data = Module.petari.context.getImageData(0, 0, 400, 297).data;
  const rgb = [];
  for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
  return rgb;
});

cases.linux = async (browser, server) => {
  const program = process.env.PETARI_LINUX_GAME;
  if (!program || !fs.existsSync(program)) fail(`no Linux game at "${program}" (PETARI_LINUX_GAME)`);
  if (!process.env.DISPLAY) fail('no X display (DISPLAY)');
  const opener = await openGame(browser, server.url);
  const link = await openRoom(opener);
  const game = spawn(program, ['--duel', link], {stdio: ['ignore', 'pipe', 'pipe'],
                                                  env: {...process.env, SDL_AUDIODRIVER: 'dummy'}});
  let gameErrors = '';
  game.stderr.on('data', (chunk) => { gameErrors += chunk; });
  process.on('exit', () => { if (game.exitCode === null) process.kill(game.pid, 'SIGKILL'); });
  game.on('exit', (code) => fail(`the Linux game exited (status ${code}): ${gameErrors}`));
  await roundsSeen(opener);
  // The page's player strikes with any key until the banner.
  const deadline = Date.now() + 120000;
  for (let tries = 1; !(tries % 5 === 0 && await matchEnd(opener)); ++tries) {
    await tap(opener, 'Space', 30);
    await sleep(40);
    if (Date.now() > deadline) fail('no banner after two minutes of rounds');
  }
  // Both show the same banner: the Linux game draws its frames exactly as
  // the page does. The Linux side may show it up to a network trip later.
  const banner = Buffer.from(await pageFrame(opener));
  const file = path.join(fs.mkdtempSync('/tmp/petari-duel-'), 'linux.rgb');
  let differ = -1;
  for (const until = Date.now() + 1500; Date.now() < until && differ !== 0;) {
    const frame = linuxFrame(game.pid, file);
    differ = frame ? banner.length / 3 : -1;
    if (frame && frame.length === banner.length) {
      differ = 0;
      for (let i = 0; i < banner.length; i += 3) {
        if (frame[i] !== banner[i] || frame[i + 1] !== banner[i + 1] || frame[i + 2] !== banner[i + 2]) ++differ;
      }
    }
    if (differ) await sleep(100);
  }
  if (differ !== 0) fail(`the Linux game's banner differs from the page's (${differ} pixels)`);
  await shot(opener, 'duel-linux-banner.png');
  // The page goes; the Linux game is told, shows its title, and lives on.
  await opener.close();
  await sleep(3000);
  if (game.exitCode !== null) fail('the Linux game ended with the room');
  game.removeAllListeners('exit');
  process.kill(game.pid, 'SIGTERM');
  console.log('PASS linux: the same banner on the page and the Linux game');
};

(async () => {
  const run = cases[testCase];
  if (!run) fail(`no case "${testCase}"`);
  const watchdog = setTimeout(() => fail('the case took over 4 minutes'), 240000);
  const server = await startDuelServer();
  const browser = await openBrowser();
  try {
    await run(browser, server);
  } finally {
    clearTimeout(watchdog);
    await browser.close();
    server.stop();
  }
  process.exit(0);
})().catch((error) => fail(error.stack || String(error)));
