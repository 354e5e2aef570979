// The strike's sound in the game itself, in headless Chromium (or Firefox):
//   node bench/web/strike-sound-bench.js <web build folder> [strikes]
// A two-player match in which player 1 strikes in each round's duel window;
// for each strike, the delay from the game taking the key (its pump, in
// petari.keyLog) and from the key event's time stamp to the strike's sound
// being started (petariAudioLog), beside the page clock's own step.
'use strict';
const {fail, startServer, openBrowser, openGame, waitInPage, tap, sleep} = require('../../tests/web/e2e/browser');

const median = (list) => list[Math.floor(list.length / 2)];
const fmt = (list) => `median ${median(list).toFixed(3)} ms, worst ${list[list.length - 1].toFixed(3)} ms`;

(async () => {
  const buildDir = process.argv[2];
  const strikes = Number(process.argv[3] || 12);
  if (!buildDir) fail('usage: strike-sound-bench.js WEB_BUILD [STRIKES]');
  const server = await startServer(buildDir);
  const browser = await openBrowser();
  try {
    const page = await openGame(browser, server.url);
    await waitInPage(page, () => window.__frames.length > 0, 10000, 'the title');
    await sleep(1500);  // the title stands while the recordings decode
    // The title looks at the keys once per 100 ms frame: P is held that long.
    await tap(page, 'KeyP', 150);
    for (let i = 0; i < strikes; ++i) {
      // A fresh round's duel window: a new frame with both life bars.
      const seen = await page.evaluate(() => window.__frames.length);
      await waitInPage(page, (n) => window.__frames.length > n &&
                                      window.__frames[window.__frames.length - 1].kind === 'round',
                       20000, 'a round', seen);
      await sleep(20);
      await tap(page, 'KeyQ');
      await sleep(400);
      const over = await page.evaluate(() => window.__frames[window.__frames.length - 1].kind !== 'round');
      if (over) await waitInPage(page, () => window.__frames[window.__frames.length - 1].kind === 'round' ||
                                             window.__frames[window.__frames.length - 1].kind === 'title', 20000, 'the next round');
    }
    const result = await page.evaluate(() => {
      // The page clock's step: the smallest non-zero difference of two readings.
      let step = Infinity;
      for (let i = 0; i < 20000; ++i) {
        const a = performance.now(), b = performance.now();
        if (b > a) step = Math.min(step, b - a);
      }
      return {keys: Module.petari.keyLog, log: window.petariAudioLog, step,
              latency: window.petariAudioLatency(), isolated: window.crossOriginIsolated};
    });
    const fromPump = [], fromEvent = [];
    for (const effect of result.log.filter((e) => e.kind === 'effect' && e.name === 'don.WAV')) {
      const key = result.keys.filter((k) => k.seenAt <= effect.time).pop();
      if (!key) continue;
      fromPump.push(effect.time - key.seenAt);
      fromEvent.push(effect.time - key.timeStamp);
    }
    if (fromPump.length === 0) fail('no strike sounded');
    fromPump.sort((a, b) => a - b);
    fromEvent.sort((a, b) => a - b);
    console.log(`strikes sounded: ${fromPump.length} of ${strikes}`);
    console.log(`strike sound started after the game took its key: ${fmt(fromPump)}`);
    console.log(`strike sound started after the key event's time stamp: ${fmt(fromEvent)}`);
    console.log(`page clock step (floor): ${(result.step * 1000).toFixed(1)} us` +
                `${result.isolated ? ' (cross-origin isolated)' : ''}`);
    console.log(`audio latency (baseLatency + outputLatency): ${(result.latency * 1000).toFixed(1)} ms`);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((error) => fail(error.stack || String(error)));
