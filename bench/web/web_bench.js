#!/usr/bin/env node
// The web side's figures in headless Chromium (or Firefox, with
// PETARI_BROWSER=firefox), on the build's pages served
// cross-origin isolated (performance.now() in 5 us steps):
//   node web_bench.js WEB_BUILD [DESKTOP_DUEL_JSON]
// Prints one line per figure, with its goal and the floor it is measured
// beside; a figure that misses its goal is marked "!". Sizes do not depend
// on the machine, so a size over its goal also fails the run; timings on a
// shared, busy machine are read beside their floors instead.
'use strict';
const fs = require('fs');
const zlib = require('zlib');
const path = require('path');
const {isFirefox, fail, startServer, openBrowser, openGame, waitInPage, frames, sleep} =
    require('../../tests/web/e2e/browser');

const [buildDir, desktopJson] = process.argv.slice(2);
if (!buildDir || !fs.existsSync(path.join(buildDir, 'bench/web/web_bench.js'))) {
  fail(`no web benchmark in ${buildDir}/bench/web (cmake --build ${buildDir} --target web_bench)`);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const worst = (xs) => Math.max(...xs);
const f = (x, digits = 2) => x.toFixed(digits);
let missed = 0;
function report(name, value, goal, fatal = false) {
  const ok = goal === undefined || goal;
  if (!ok && fatal) ++missed;
  console.log(`${ok ? '  ' : '! '}${name}: ${value}`);
}

(async () => {
  const server = await startServer(buildDir);
  const browser = await openBrowser();
  try {
    // --- sizes ------------------------------------------------------------
    console.log('== sizes (bytes, gzip -9)');
    let code = 0;
    for (const name of fs.readdirSync(buildDir)) {
      if (!/^petaricons\.(js|wasm)$|\.(mp3|ogg)$/.test(name)) continue;
      const data = fs.readFileSync(path.join(buildDir, name));
      const gz = zlib.gzipSync(data, {level: 9}).length;
      if (/^petaricons/.test(name)) code += gz;
      report(name, `${data.length} (${gz} gzipped)`, /\.(mp3|ogg)$/.test(name) ? data.length <= 500000 : undefined,
             true);
    }
    report('wasm + js gzipped', `${code} (goal <= 65536)`, code <= 65536, true);

    // --- load to title drawn (the game's page) ----------------------------
    console.log('== load to title drawn (ms from navigation start, 5 loads)');
    const loads = [];
    for (let i = 0; i < 5; ++i) {
      const page = await openGame(browser, server.url);
      await waitInPage(page, () => window.__frames.length > 0, 10000, 'the title');
      loads.push((await frames(page))[0].time);
      await page.close();
    }
    report('load to title drawn', `median ${f(median(loads), 1)} ms, worst ${f(worst(loads), 1)} ms (goal <= 200)`,
           median(loads) <= 200);

    // --- the benchmark page -----------------------------------------------
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
    await page.goto(`${server.url}bench/web/bench.html`);
    await waitInPage(page, () => window.benchReady, 10000, 'the benchmark page');
    const call = (name, args) => page.evaluate((n, a) =>
      Module.ccall(n, 'number', a.map(() => 'number'), a, {async: true}), name, args);
    const samples = async () => page.evaluate(() => { const s = Module.benchSamples || []; Module.benchSamples = []; return s; });

    console.log('== frame compose + present (knock-back frame, 400 x 297 canvas)');
    await call('bench_frames', [200]);  // warm-up
    const frameMs = [];
    for (let i = 0; i < 5; ++i) frameMs.push(await call('bench_frames', [1000]));
    const copyUs = await page.evaluate(() => {
      const from = new Uint8ClampedArray(400 * 297 * 4), to = new Uint8ClampedArray(400 * 297 * 4);
      const start = performance.now();
      for (let i = 0; i < 1000; ++i) { from[0] = i; to.set(from); }
      return (performance.now() - start);  // ms for 1000 = us each
    });
    const composeMs = [];
    for (let i = 0; i < 5; ++i) composeMs.push(await call('bench_compose', [1000]));
    report('compose + present', `median ${f(median(frameMs) * 1000, 1)} us per frame` +
           ` (compose alone ${f(median(composeMs) * 1000, 1)} us)`);
    const putUs = await page.evaluate(() => {
      const context = document.createElement('canvas').getContext('2d', {alpha: false});
      context.canvas.width = 400;
      context.canvas.height = 297;
      const image = new ImageData(400, 297);
      const start = performance.now();
      for (let i = 0; i < 1000; ++i) {
        image.data[i * 4] = i;
        context.putImageData(image, 0, 0);
      }
      context.getImageData(0, 0, 1, 1);  // the drawing is done by now
      return performance.now() - start;
    });
    report('floor: copying the same 475 KB once in the page', `${f(copyUs, 1)} us`);
    report('floor: putImageData of a 400 x 297 image from the page\'s script', `${f(putUs, 1)} us`);

    console.log('== wait lateness (5 ms waits, 100 each)');
    await call('bench_wait', [100, 5]);
    const waitLate = await samples();
    const timerLate = await page.evaluate(async () => {
      const late = [];
      for (let i = 0; i < 100; ++i) {
        const start = performance.now();
        await new Promise((r) => setTimeout(r, 5));
        late.push(performance.now() - start - 5);
      }
      return late;
    });
    const channelTrip = await page.evaluate(async () => {
      const channel = new MessageChannel();
      const trips = [];
      for (let i = 0; i < 1000; ++i) {
        const start = performance.now();
        await new Promise((r) => { channel.port1.onmessage = r; channel.port2.postMessage(0); });
        trips.push(performance.now() - start);
      }
      return trips;
    });
    report('game wait (Asyncify + setTimeout)', `late median ${f(median(waitLate))} ms, p99 ${f(pct(waitLate, 0.99))} ms`);
    report('floor: plain setTimeout(5)', `late median ${f(median(timerLate))} ms, p99 ${f(pct(timerLate, 0.99))} ms`);
    report('floor: MessageChannel round trip (the yield)',
           `median ${f(median(channelTrip) * 1000, 0)} us, p99 ${f(pct(channelTrip, 0.99) * 1000, 0)} us`);

    console.log('== level 3 duel window');
    const rates = [];
    for (let i = 0; i < 3; ++i) rates.push(await call('bench_level3_rate', [4]));
    const rate = median(rates);
    // Keys pressed during level 3 windows: how long from the event's time
    // stamp until the game's pump takes it (an inert key, so the window runs on).
    // The page's very first key event is slow once (the browser sets up its
    // input path): it is pressed and reported apart, before the measured ones.
    await page.evaluate(() => { Module.petari.keyLog = []; });
    let running = call('bench_level3_rate', [1]);
    await sleep(100);
    await page.keyboard.press('a');
    await running;
    const first = await page.evaluate(() => Module.petari.keyLog.map((k) => k.seenAt - k.timeStamp));
    await page.evaluate(() => { Module.petari.keyLog = []; });
    running = call('bench_level3_rate', [20]);
    for (let i = 0; i < 90; ++i) {
      await page.keyboard.down('a');
      await sleep(15 + (i % 7) * 11);
      await page.keyboard.up('a');
      await sleep(10 + (i % 5) * 9);
    }
    await running;
    const keyLog = await page.evaluate(() => Module.petari.keyLog);
    const delays = keyLog.map((k) => k.seenAt - k.timeStamp);
    await call('bench_level3_strike', [200]);
    const strikes = await samples();
    report('passes per second', `${f(rate / 1e6, 2)} M (mean strike in range ${f(1500 / rate * 1000, 3)} ms)`);
    report('strike delay in range (measured, 200 windows)',
           `median ${f(median(strikes), 3)} ms, p90 ${f(pct(strikes, 0.9), 3)} ms, worst ${f(worst(strikes), 3)} ms`);
    // The floor: the same presses into an idle page, timed in its own listener.
    const idle = await browser.newPage();
    await idle.goto(`${server.url}bench/web/bench.html`);
    await idle.evaluate(() => {
      window.idleDelays = [];
      addEventListener('keydown', (e) => idleDelays.push(performance.now() - e.timeStamp));
      addEventListener('keyup', (e) => idleDelays.push(performance.now() - e.timeStamp));
    });
    for (let i = 0; i < 90; ++i) {
      await idle.keyboard.down('a');
      await sleep(15 + (i % 7) * 11);
      await idle.keyboard.up('a');
      await sleep(10 + (i % 5) * 9);
    }
    const idleDelays = (await idle.evaluate(() => window.idleDelays)).slice(2);
    await idle.close();
    report('floor: key event to an idle page\'s listener',
           `median ${f(median(idleDelays))} ms, p99 ${f(pct(idleDelays, 0.99))} ms, worst ${f(worst(idleDelays))} ms`);
    report('the page\'s first key event to game', first.map((d) => `${f(d)} ms`).join(', '));
    report(`key event to game, ${delays.length} keys in level-3 windows`,
           `median ${f(median(delays))} ms, p99 ${f(pct(delays, 0.99))} ms, worst ${f(worst(delays))} ms (goal <= 2 / <= 10)`,
           delays.length >= 90 && median(delays) <= 2 && worst(delays) <= 10);
    // Touches the same way, in Chromium's touch emulation (in Firefox, BiDi's
    // touch pointers, which it delivers as touch pointer events): taps on
    // either half during level 3 windows, from the touch's time stamp until
    // the game's pump takes the half pressed or let go. (A tap strikes and
    // so ends its window; the next one opens at once.) The delay splits in
    // two: the browser's, from the time stamp until the page's first
    // listener runs (a capturing one on the window, ahead of the game's
    // own), and the game's, from there until its pump takes the touch. The
    // first is the floor: the emulation's dispatch, and the page's turn
    // coming while the game runs its window. The goal is judged on the
    // game's share; the whole is reported beside the floor.
    {
      const touchOn = async (target) => {
        if (isFirefox) {
          let finger = null;
          return async (type, x) => {
            if (type === 'touchEnd') await finger.end();
            else finger = await target.touchscreen.touchStart(x, 100);
          };
        }
        const session = await target.createCDPSession();
        await session.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
        return (type, x) => session.send('Input.dispatchTouchEvent', {
          type, touchPoints: type === 'touchEnd' ? [] : [{id: 1, x, y: 100, radiusX: 4, radiusY: 4, force: 1}]});
      };
      const taps = async (touch) => {
        for (let i = 0; i < 45; ++i) {
          await touch('touchStart', i % 2 ? 600 : 100);
          await sleep(15 + (i % 7) * 11);
          await touch('touchEnd');
          await sleep(10 + (i % 5) * 9);
        }
      };
      const listenFirst = () => {
        window.touchHeard = [];
        for (const type of ['pointerdown', 'pointerup']) {
          addEventListener(type, (e) => touchHeard.push({stamp: e.timeStamp, at: performance.now()}), {capture: true});
        }
      };
      // The same taps into an idle page: the emulation's dispatch alone.
      const idle = await browser.newPage();
      await idle.goto(`${server.url}bench/web/bench.html`);
      const idleTouch = await touchOn(idle);
      await idleTouch('touchStart', 100);  // the first touch sets up the browser's touch path
      await idleTouch('touchEnd');
      await idle.evaluate(listenFirst);
      await taps(idleTouch);
      const idleHeard = (await idle.evaluate(() => window.touchHeard)).map((h) => h.at - h.stamp);
      await idle.close();

      const touch = await touchOn(page);
      await touch('touchStart', 100);
      await touch('touchEnd');
      await sleep(100);
      await page.evaluate(listenFirst);
      await page.evaluate(() => {
        Module.petari.keys.length = 0;  // not taken, with no game running
        Module.petari.keyLog = [];
      });
      running = call('bench_level3_rate', [40]);
      await sleep(50);
      await taps(touch);
      await running;
      const touchLog = (await page.evaluate(() => Module.petari.keyLog)).filter((k) => k.touch);
      const touchDelays = touchLog.map((k) => k.seenAt - k.timeStamp);
      const heard = await page.evaluate(() => window.touchHeard);
      const touchFloor = heard.map((h) => h.at - h.stamp);
      const touchShare = touchLog.map((k) => {
        const h = heard.find((e) => e.stamp === k.timeStamp);
        return h ? k.seenAt - h.at : NaN;
      }).filter((d) => !Number.isNaN(d));
      const figures = (xs) => `median ${f(median(xs))} ms, p99 ${f(pct(xs, 0.99))} ms, worst ${f(worst(xs))} ms`;
      report('floor: touch time stamp to an idle page\'s first listener (the emulation\'s dispatch)', figures(idleHeard));
      report('floor: touch time stamp to the page\'s first listener, in level-3 windows', figures(touchFloor));
      report(`the game's share: the page's first listener to the game taking the touch, ${touchShare.length} touches`,
             `${figures(touchShare)} (goal <= 2 / <= 10)`,
             touchShare.length >= 80 && median(touchShare) <= 2 && worst(touchShare) <= 10);
      report(`touch time stamp to game, ${touchDelays.length} presses and lifts in level-3 windows`,
             `${figures(touchDelays)} (the floor plus the game's share)`);
    }
    // Gamepads: the level 3 pass rate with no gamepad support (the floor),
    // with the browser's own navigator.getGamepads() (no pad here), and with
    // a stand-in for it listing two standard pads, fresh objects on every
    // call as the real one makes. The three take turns, window by window.
    console.log('== level 3 with gamepads (passes per second, 3 x 2 windows each)');
    const padRates = {floor: [], own: [], two: []};
    // As after a pad's first press: the page reads the pads from then on.
    await page.evaluate(() => { Module.petari.pads.seen = true; });
    for (let i = 0; i < 3; ++i) {
      padRates.floor.push(await call('bench_level3_rate_without_pads', [2]));
      padRates.own.push(await call('bench_level3_rate', [2]));
      await page.evaluate(() => {
        window.ownGetGamepads = navigator.getGamepads;
        const pad = (index) => ({index, connected: true, mapping: 'standard',
                                 buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))});
        navigator.getGamepads = () => [pad(0), pad(1), null, null];
      });
      padRates.two.push(await call('bench_level3_rate', [2]));
      await page.evaluate(() => { navigator.getGamepads = window.ownGetGamepads; });
    }
    const padFloor = median(padRates.floor);
    report('floor: no gamepad support', `${f(padFloor / 1e6, 3)} M passes/s`);
    for (const [name, rates] of [['the browser\'s getGamepads, no pad', padRates.own],
                                 ['two standard pads listed', padRates.two]]) {
      const share = median(rates) / padFloor;
      report(name, `${f(median(rates) / 1e6, 3)} M passes/s, ${f(share * 100, 1)} % of the floor (goal >= 90 %)`,
             share >= 0.9);
    }
    if (desktopJson && fs.existsSync(desktopJson)) {
      const run = JSON.parse(fs.readFileSync(desktopJson, 'utf8')).benchmarks[0];
      const desktop = run.passes_per_s;
      report('desktop duel_bench, same run', `${f(desktop / 1e6, 2)} M passes/s (mean strike ${f(run.mean_strike_ms, 3)} ms);` +
             ` web/desktop ${f(rate / desktop, 2)} (goal >= 0.5)`, rate >= desktop / 2);
    } else {
      report('desktop duel_bench', 'not run', false);
    }
  } finally {
    await browser.close().catch(() => {});
    server.stop();
  }
  if (missed) fail(`${missed} size(s) over their goal`);
})().catch((error) => fail(error.stack || error.message));
