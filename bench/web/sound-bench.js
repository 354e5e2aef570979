// Measures the web side's sound in headless Chromium (or Firefox):
//   node sound-bench.js <folder with sound-bench.html, sound_probe.js/.wasm, data1.mp3> [presses]
// Prints the delay from a key's handler starting to the strike's sound
// being started (median, worst), whether the tune starts, and the audio
// latency the browser reports. Fails when Chromium or puppeteer-core is
// missing, or when a sound does not start.
'use strict';
const {fail, startServer, openBrowser} = require('../../tests/web/e2e/browser');

const dir = process.argv[2];
const presses = Number(process.argv[3] || 40);

function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }

(async () => {
  if (!dir) fail('usage: sound-bench.js WEB_BUILD [PRESSES]');
  const server = await startServer(dir);
  const browser = await openBrowser();
  let status = 1;
  try {
    const page = await browser.newPage();
    await page.goto(server.url.replace(/\/?$/, '/sound-bench.html'));
    await page.waitForFunction(() => window.Module && Module.calledRun, {timeout: 10000});
    await new Promise(r => setTimeout(r, 2500));  // the recordings decode, as while the title shows
    await page.keyboard.press('KeyP');
    await new Promise(r => setTimeout(r, 300));
    for (let i = 0; i < presses; ++i) {
      await page.keyboard.press('KeyQ');
      await new Promise(r => setTimeout(r, 50));
    }
    const result = await page.evaluate(() => ({handled: window.keyHandled, stamps: window.keyStamps, floor: window.floor,
                                                unlock: window.unlockTimes, log: window.petariAudioLog,
                                                latency: window.petariAudioLatency(),
                                                state: Module.petariAudioState}));
    const shout = result.log.find(e => e.kind === 'effect' && e.name === 'koe.WAV');
    const effects = result.log.filter(e => e.kind === 'effect' && e.name === 'don.WAV');
    const tunes = result.log.filter(e => e.kind === 'tune');
    const delays = effects.map((e, i) => e.time - result.handled[i + 1]).sort((a, b) => a - b);
    const firstShout = shout ? shout.time - result.stamps[0] : Infinity;
    console.log(`${firstShout <= 5 ? '  ' : '! '}the first P's shout started after its key event: ` +
                `${shout ? firstShout.toFixed(3) + ' ms' : 'never'} (goal <= 5; the sound made when the page loaded)`);
    console.log(`strike sound started after its key handler began: median ${quantile(delays, 0.5).toFixed(3)} ms, ` +
                `p99 ${quantile(delays, 0.99).toFixed(3)} ms, worst ${delays[delays.length - 1].toFixed(3)} ms ` +
                `(${delays.length} of ${presses} presses)`);
    const floor = result.floor.slice(1).sort((a, b) => a - b);
    console.log(`floor (an empty call into the program from the handler): median ${quantile(floor, 0.5).toFixed(3)} ms, ` +
                `worst ${floor[floor.length - 1].toFixed(3)} ms`);
    console.log(`the first key's unlock (the AudioContext resumed): ${result.unlock[0].toFixed(3)} ms; ` +
                `later keys' (resumed if need be): median ${quantile(result.unlock.slice(1).sort((a, b) => a - b), 0.5).toFixed(3)} ms`);
    console.log(`tune started: ${tunes.length ? (tunes[0].time - result.handled[0]).toFixed(3) + ' ms after its key' : 'no'}`);
    console.log(`audio latency (baseLatency + outputLatency): ${(result.latency * 1000).toFixed(1)} ms`);
    status = effects.length === presses && tunes.length === 1 && shout ? 0 : 1;
  } finally {
    await browser.close();
    server.stop();
  }
  process.exitCode = status;
})().catch((error) => fail(error.stack || String(error)));
