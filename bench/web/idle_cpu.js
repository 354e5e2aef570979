#!/usr/bin/env node
// The page's CPU on its idle screens, through the real duel server serving
// the web build on 127.0.0.1, in headless Chromium (or Firefox, with
// PETARI_BROWSER=firefox): every process of the browser, each of their
// threads' run time from /proc (nanoseconds, from the scheduler), as a share
// of one core. Each figure stands beside its floor from the same run: the
// same browser showing a blank page.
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

// Run time in ns of a process and all its descendants, every thread.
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
  let ns = 0;
  const visit = (pid) => {
    try {
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch (error) {}
    for (const child of children.get(pid) || []) visit(child);
  };
  visit(root);
  return ns;
}

async function share(browser) {
  await sleep(2000);  // settled, past the sound device's rest
  const pid = browser.process().pid;
  const before = treeRunTime(pid);
  await sleep(seconds * 1000);
  return (100 * (treeRunTime(pid) - before)) / (seconds * 1e9);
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
    const title = await share(browser);

    await page.click('#duel-open');
    await waitInPage(page, () => window.Module && Module.petari && Module.petari.duel.live &&
                                 document.getElementById('duel-link').value !== '' && window.__frames.length > 0,
                     10000, 'the waiting screen');
    const waiting = await share(browser);
    const live = await page.evaluate(() => Module.petari.duel.live);
    if (!live) fail('the room closed during the measurement');

    console.log(`floor, a blank page: ${f(floor)} of one core over ${seconds} s (the browser's every process)`);
    for (const [what, value] of [['title screen', title], ['waiting screen with a room open', waiting]]) {
      const above = value - floor;
      console.log(`${above <= 0.5 ? '  ' : '! '}${what}: ${f(value)}, ${f(above)} above the floor (goal <= 0.5 %)`);
    }
  } finally {
    await browser.close();
  }
})().catch((error) => fail(error.stack || String(error)));
