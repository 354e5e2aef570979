#!/usr/bin/env node
// The page's CPU on its idle screens, through the real duel server serving
// the web build on 127.0.0.1, in headless Chromium (or Firefox, with
// PETARI_BROWSER=firefox): every process of the browser, each of their
// threads' run time from /proc (nanoseconds, from the scheduler), as a share
// of one core. Each figure stands beside its floor from the same run: the
// same browser showing a blank page. Each screen is measured once the page
// has stopped listening for a pad's first press (half a minute after the
// player's last sign of life), as a page left alone is.
//   node idle_cpu.js WEB_BUILD SERVER [SECONDS]
// Goal: the title and the waiting screen with a room open, <= 0.5 % of a
// core above what the browser spends on a blank page.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const {fail, openBrowser, openGame, waitInPage, sleep} = require('../../tests/web/e2e/browser');

const [webBuild, serverProgram, secondsArg] = process.argv.slice(2);
if (!serverProgram || !fs.existsSync(serverProgram)) fail('usage: idle_cpu.js WEB_BUILD SERVER [SECONDS]');
const seconds = Number(secondsArg || 10);

function startDuelServer() {
  const server = spawn(serverProgram, ['--listen', '127.0.0.1:0', '--root', path.resolve(webBuild)],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  process.on('exit', () => {
    if (server.exitCode === null) process.kill(server.pid, 'SIGTERM');
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the server ended (status ${code})`)));
    readline.createInterface({input: server.stdout}).on('line', (line) => {
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(line);
      if (match) resolve(match[1]);
    });
  });
}

// Run time in ns of a process and all its descendants, every thread, in
// all and by kind of process (Chromium's --type, "browser" for the first).
function treeRunTime(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch (error) {}  // gone meanwhile
  }
  const byKind = {all: 0};
  const visit = (pid) => {
    try {
      let ns = 0;
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
      const kind = (/--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8')) || [0, 'browser'])[1];
      byKind[kind] = (byKind[kind] || 0) + ns;
      byKind.all += ns;
    } catch (error) {}  // gone meanwhile
    for (const child of children.get(pid) || []) visit(child);
  };
  visit(root);
  return byKind;
}

// The share of one core the browser takes over the next `seconds`, in all
// and by kind of process.
async function share(browser) {
  await sleep(2000);  // settled
  const pid = browser.process().pid;
  const before = treeRunTime(pid);
  await sleep(seconds * 1000);
  const after = treeRunTime(pid);
  const shares = {};
  for (const kind of Object.keys(after)) {
    const value = (100 * (after[kind] - (before[kind] || 0))) / (seconds * 1e9);
    if (kind === 'all' || value >= 0.05) shares[kind] = value;
  }
  return shares;
}

(async () => {
  const url = await startDuelServer();
  const browser = await openBrowser();
  const f = (x) => `${x.toFixed(3)} %`;
  try {
    const blank = await browser.newPage();
    await blank.goto('about:blank');
    const floor = await share(browser);
    await blank.close();

    const page = await openGame(browser, url);
    await waitInPage(page, () => window.__frames.length > 0 && !document.getElementById('duel').hidden, 10000,
                     'the title with the duel button');
    // The page listens for a pad's first press for a while after the
    // player's last sign of life (the browser polls its pads meanwhile); the
    // idle screens are measured once that while is over.
    const padsQuiet = async (what) => {
      await waitInPage(page, () => !Module.petari.pads.listening, 60000, `the page to stop listening for pads (${what})`);
    };
    await padsQuiet('title');
    const title = await share(browser);

    await page.click('#duel-open');
    await waitInPage(page, () => window.Module && Module.petari && Module.petari.duel.live &&
                                 document.getElementById('duel-link').value !== '' && window.__frames.length > 0,
                     10000, 'the waiting screen');
    await padsQuiet('waiting screen');
    const waiting = await share(browser);
    const live = await page.evaluate(() => Module.petari.duel.live);
    const sounding = await page.evaluate(() => window.PetariAudio && PetariAudio.context &&
                                               PetariAudio.context.state === 'running');
    if (!live) fail('the room closed during the measurement');
    // The button's click is a gesture: the page's sound may run from it on.
    if (sounding) console.log('  (on the waiting screen the page\'s AudioContext runs)');

    const kinds = (shares) => Object.keys(shares).filter((k) => k !== 'all').map((k) => `${k} ${f(shares[k])}`)
                                    .join(', ');
    console.log(`  floor, a blank page: ${f(floor.all)} of one core over ${seconds} s, the browser's every ` +
                `process (${kinds(floor)})`);
    for (const [what, shares] of [['title screen', title], ['waiting screen with a room open', waiting]]) {
      const above = shares.all - floor.all;
      console.log(`${above <= 0.5 ? '  ' : '! '}${what}: ${f(shares.all)}, ${f(above)} above the floor ` +
                  `(goal <= 0.5 %; ${kinds(shares)})`);
    }
  } finally {
    // The open room can keep a polite close waiting: the browser is ended
    // by the exit handler of openBrowser instead.
    process.exit(0);
  }
})().catch((error) => fail(error.stack || String(error)));
