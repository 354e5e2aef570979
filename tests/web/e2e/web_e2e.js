#!/usr/bin/env node
// End-to-end tests of the web build in Debian's headless Chromium, or with
// PETARI_BROWSER=firefox in Firefox ESR, one case per run:
// node web_e2e.js CASE BUILD_DIR [REFERENCE]. Exit status 0 passes.
//
// Firefox is driven through WebDriver BiDi, which cannot do all that
// Chromium's DevTools protocol does here; those checks run in Chromium only:
// - a touch screen: BiDi's fingers (touch pointer actions) reach the page as
//   pointer events of type touch, so the taps and the two-finger duel run in
//   Firefox too, but Firefox emulates no touch device or phone (its
//   `maxTouchPoints` stays 0 and `(any-pointer: coarse)` false, the page
//   neither scrolls nor zooms as a phone's would), so the phone layout stays
//   in Chromium; nor can BiDi cancel a touch, only lift it;
// - reading the page without a user gesture (Runtime.evaluate with
//   userGesture: false): puppeteer's BiDi evaluation always comes as a
//   gesture, so the touch sound case, which proves the release alone
//   unlocks the sound, stays in Chromium;
// - network throttling and offline emulation: none in BiDi (the offline
//   case ends its server instead, in both browsers).
// A key whose `key` and `code` disagree with a US layout (another layout,
// which BiDi cannot choose: it names the key typed and Firefox derives the
// code as a US keyboard would) is dispatched as a KeyboardEvent in the page.
'use strict';
const fs = require('fs');
const {isFirefox, fail, startServer, openBrowser, openGame, waitInPage, frames, sleep} = require('./browser');

const [caseName, buildDir, reference] = process.argv.slice(2);
if (!buildDir || !fs.existsSync(`${buildDir}/index.html`)) fail(`no web build in ${buildDir}`);

// A key press as the browser reports it, sent through the DevTools protocol
// so that `key` (what the key types, which Caps Lock or a layout changes)
// and `code` (the key itself) can be chosen apart.
async function sendKey(page, type, key, code, shift = false) {
  if (isFirefox) return sendKeyBiDi(page, type, key, code, shift);
  const session = page.__cdp || (page.__cdp = await page.createCDPSession());
  const letter = /^Key([A-Z])$/.exec(code);
  await session.send('Input.dispatchKeyEvent', {
    type: type === 'down' ? (key.length === 1 ? 'keyDown' : 'rawKeyDown') : 'keyUp',
    key, code, modifiers: shift ? 8 : 0,
    windowsVirtualKeyCode: letter ? letter[1].charCodeAt(0) : 0,
    text: type === 'down' && key.length === 1 ? key : undefined,
  });
}
// In Firefox: the key as a US keyboard types it through BiDi's key actions
// (Shift held around it when shifted); any other as an event in the page.
const usKeys = {Space: ' ', Enter: 'Enter', F1: 'F1', ShiftLeft: 'Shift', Digit1: '1'};
async function sendKeyBiDi(page, type, key, code, shift) {
  const letter = /^Key([A-Z])$/.exec(code);
  const typed = letter ? [letter[1].toLowerCase(), letter[1]] : [usKeys[code]];
  if (typed.includes(key) && (shift ? key !== key.toLowerCase() : true)) {
    if (shift && type === 'down') await page.keyboard.down('Shift');
    await page.keyboard[type](key);
    if (shift && type === 'up') await page.keyboard.up('Shift');
    return;
  }
  await page.evaluate((type, key, code, shift) => {
    const event = new KeyboardEvent(`key${type}`, {key, code, shiftKey: shift, bubbles: true, cancelable: true});
    (document.activeElement || document.body).dispatchEvent(event);
  }, type, key, code, shift);
}
// The title looks at the keys once per 100 ms frame: a press is held that
// long to be seen, and released at the next frame so it counts once.
async function pressKey(page, key, code, shift = false, holdMs = 150) {
  await sendKey(page, 'down', key, code, shift);
  await sleep(holdMs);
  await sendKey(page, 'up', key, code, shift);
}
async function pressUntilFrame(page, key, code, shift, what) {
  const count = (await frames(page)).length;
  await sendKey(page, 'down', key, code, shift);
  const next = await framesAfter(page, count, 3000, what);
  await sendKey(page, 'up', key, code, shift);
  return next;
}

// What the page's navigator.keyboard.getLayoutMap() gives from now on: the
// map of a layout whose letter keys A to Z type `letters`, or, when null, no
// map at all (navigator.keyboard missing, as in browsers other than
// Chromium). The page's copy is replaced at once.
async function useLayoutMap(page, letters) {
  await page.evaluate((letters) => {
    const map = letters && new Map([...letters].map((c, i) => ['Key' + String.fromCharCode(65 + i), c]));
    Object.defineProperty(navigator, 'keyboard', {
      configurable: true,
      value: map ? {getLayoutMap: () => Promise.resolve(map)} : undefined,
    });
    window.Module.petari.layoutMap = map;
  }, letters);
}

async function titleShown(page) {
  await waitInPage(page, () => window.__frames.length > 0, 10000, 'the title frame');
}

// Waits for the frame count to pass `count`; returns the new frames.
async function framesAfter(page, count, ms, what) {
  await waitInPage(page, (n) => window.__frames.length > n, ms, what, count);
  return (await frames(page)).slice(count);
}

// How the lives changed between two frames' bars: who struck and how.
function strikeBetween(before, after) {
  const drop1 = Math.round((before.left - after.left) / 1.2);
  const drop2 = Math.round((before.right - after.right) / 1.2);
  if (drop1 === 5 || drop2 === 15) return 'player 1';
  if (drop1 === 15 || drop2 === 5) return 'player 2';
  return drop1 === 0 && drop2 === 0 ? 'nobody' : `lives moved ${drop1}/${drop2}`;
}

// Waits for a duel window: a round frame up for 30 ms whose predecessor was
// the title or a tableau (10 ms). Resolves to the frame count then.
async function duelWindow(page) {
  const handle = await waitInPage(page, () => {
    const f = window.__frames;
    const last = f[f.length - 1];
    if (!last || last.kind !== 'round' || performance.now() - last.time < 30) return null;
    const previous = f[f.length - 2];
    const brief = previous && (previous.kind === 'title' || last.time - previous.time < 30);
    return brief ? f.length : null;
  }, 10000, 'a duel window');
  return handle.jsonValue();
}

// Touches through the DevTools protocol, as a touch screen reports them,
// [id, x, y] in CSS pixels: touchStart and touchMove list the fingers down
// after the change (new ones press, others move), touchEnd the fingers that
// lift (none: all of them).
async function touches(page, type, points) {
  if (isFirefox) return touchesBiDi(page, type, points);
  const session = page.__cdp || (page.__cdp = await page.createCDPSession());
  await session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([id, x, y]) => ({id, x, y, radiusX: 4, radiusY: 4, force: 1})),
  });
}
// In Firefox: each finger a touch pointer of BiDi's input actions, which
// Firefox delivers as pointer events of type touch. BiDi cannot cancel a
// touch; a finger only lifts.
async function touchesBiDi(page, type, points) {
  const fingers = page.__fingers || (page.__fingers = new Map());
  if (type === 'touchCancel') fail('a cancelled touch cannot be sent through WebDriver BiDi');
  if (type === 'touchEnd') {
    const lifting = points.length ? points.map(([id]) => id) : [...fingers.keys()];
    for (const id of lifting) {
      await fingers.get(id).end();
      fingers.delete(id);
    }
    return;
  }
  for (const [id, x, y] of points) {
    if (fingers.has(id)) await fingers.get(id).move(x, y);
    else if (type === 'touchStart') fingers.set(id, await page.touchscreen.touchStart(x, y));
  }
}
async function tapAt(page, x, y, holdMs = 150) {
  await touches(page, 'touchStart', [[1, x, y]]);
  await sleep(holdMs);
  await touches(page, 'touchEnd', []);
}

// Reads the page without a user gesture (page.evaluate would count as one,
// and itself let the page start its sound).
async function peek(page, expression) {
  // BiDi can read without a gesture (script.evaluate's userActivation), but
  // puppeteer always asks for one; only the cases that need no such read
  // run in Firefox.
  if (isFirefox) return page.evaluate(expression);
  const session = page.__cdp || (page.__cdp = await page.createCDPSession());
  const answer = await session.send('Runtime.evaluate', {expression, returnByValue: true, userGesture: false});
  if (answer.exceptionDetails) fail(`${expression}: ${answer.exceptionDetails.text}`);
  return answer.result.value;
}
async function peekUntil(page, expression, ms, what) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await peek(page, expression);
    if (value) return value;
    if (Date.now() > deadline) fail(`${what} did not happen within ${ms} ms`);
    await sleep(20);
  }
}

// Phone-sized screens with touch, upright and sideways.
const phone = {width: 393, height: 851, isMobile: true, hasTouch: true};
// Each turned after the one before (a phone's pixel ratio does not change).
const sideways = {...phone, width: 851, height: 393, isLandscape: true};
const phones = [
  {...phone, deviceScaleFactor: 2.625}, {...sideways, deviceScaleFactor: 2.625},
  {...phone, deviceScaleFactor: 3}, {...sideways, deviceScaleFactor: 3},
];

const cases = {
  // The title frame is drawn at once and, when a reference is given (the
  // Linux build's title frame as raw RGB), equals it pixel for pixel.
  async title(page) {
    await titleShown(page);
    const first = await frames(page);
    if (first[0].kind !== 'title') fail(`the first frame is ${first[0].kind}`);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('screen');
      return {width: c.width, height: c.height, title: document.title,
              icon: document.querySelector('link[rel=icon]').href.slice(0, 22)};
    });
    if (canvas.width !== 400 || canvas.height !== 297) fail(`canvas is ${canvas.width}x${canvas.height}`);
    if (canvas.title !== 'ペタリコンズ') fail(`page title is ${canvas.title}`);
    if (canvas.icon !== 'data:image/png;base64,') fail('no icon');
    if (!reference) return;
    const want = fs.readFileSync(reference);
    if (want.length !== 400 * 297 * 3) fail(`reference ${reference} is not 400x297 RGB`);
    const got = await page.evaluate(() => window.__firstFrame);
    let differ = 0;
    let firstAt = null;
    for (let i = 0; i < 400 * 297; ++i) {
      for (let c = 0; c < 3; ++c) {
        if (got[i * 4 + c] !== want[i * 3 + c]) {
          ++differ;
          if (!firstAt) firstAt = `(${i % 400}, ${Math.floor(i / 400)})`;
          break;
        }
      }
    }
    if (differ) fail(`${differ} pixels differ from the Linux title frame, the first at ${firstAt}`);
  },

  // Q moves the cursor whatever Shift, Caps Lock or the layout make it type;
  // other keys do nothing; P, shifted, starts the chosen match. Each press
  // comes with the layout map the page reads as a browser would give it for
  // that layout: Chromium gives a layout without Latin letters the map of the
  // player's Latin one; other browsers give none.
  async keys(page) {
    await titleShown(page);
    const qwerty = 'abcdefghijklmnopqrstuvwxyz';
    const azerty = 'qbcdefghijkl,noparstuvzxyw';
    const q = [
      [qwerty, 'q', 'KeyQ', false, 'Q'], [qwerty, 'Q', 'KeyQ', true, 'Shift+Q'],
      [qwerty, 'Q', 'KeyQ', false, 'Q with Caps Lock on'], [azerty, 'q', 'KeyA', false, "AZERTY's Q"],
      [qwerty, '\u0439', 'KeyQ', false, 'Q on a Cyrillic layout'],
      [qwerty, ';', 'KeyQ', false, 'Q on a Greek layout'],
      [null, ';', 'KeyQ', false, 'Q on a Greek layout, without a layout map'],
    ];
    for (const [layout, key, code, shift, what] of q) {
      await useLayoutMap(page, layout);
      await pressUntilFrame(page, key, code, shift, `the cursor's move on ${what}`);
      await sleep(150);
    }
    await useLayoutMap(page, qwerty);
    const count = (await frames(page)).length;
    // Each press moved the cursor at least once (a press held over two
    // passes of a busy page moves it twice, as a held key should); every
    // fourth move brings it round to the first line.
    const moved = (await frames(page)).slice(1);
    if (moved.length < q.length) fail(`${q.length} presses moved the cursor ${moved.length} times`);
    moved.forEach((f, i) => {
      if ((f.kind === 'title') !== ((i + 1) % 4 === 0)) {
        fail(`the cursor's moves did not go round the four lines: ${moved.map((m) => m.kind)}`);
      }
    });
    for (const [key, code] of [['a', 'KeyA'], ['Enter', 'Enter'], [' ', 'Space'], ['F1', 'F1'], ['Shift', 'ShiftLeft'],
                               ['w', 'KeyW'], ['1', 'Digit1']]) {
      await pressKey(page, key, code);
    }
    await sleep(400);  // four passes of the title
    if ((await frames(page)).length !== count) fail('a key other than Q or P changed the title');
    await pressKey(page, 'P', 'KeyP', true);
    await waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 3000, 'a round after Shift+P');
  },

  // P confirms: the confirm shout and the tune start with the match, heard.
  async start(page) {
    await titleShown(page);
    await pressKey(page, 'p', 'KeyP');
    await waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 3000, 'a round after P');
    // The tune starts once its recording is decoded, which a busy machine slows.
    await page.waitForFunction(() => (window.petariAudioLog || []).some((e) => e.kind === 'tune'),
                               {timeout: 5000, polling: 50}).catch(() => {});
    const log = await page.evaluate(() => window.petariAudioLog || null);
    if (!log) fail('the page keeps no audio log');
    if (!log.some((e) => e.kind === 'effect' && /koe/i.test(e.name))) fail(`no confirm shout: ${JSON.stringify(log)}`);
    if (!log.some((e) => e.kind === 'tune')) fail(`no tune: ${JSON.stringify(log)}`);
    // And they are heard: the key let the page's sound run (Firefox's stays
    // suspended while there is no output to play to).
    await page.waitForFunction(() => petariAudioState() === 'running', {timeout: 3000, polling: 50})
      .catch(async () => fail(`the sound is ${await page.evaluate(() => petariAudioState())} after P`));
  },

  // The sound rests on a silent title, 2 s after the key that let it run,
  // and P's shout wakes it.
  async soundRests(page) {
    await titleShown(page);
    await pressKey(page, 'q', 'KeyQ');
    await page.waitForFunction(() => petariAudioState() === 'running', {timeout: 3000, polling: 50})
      .catch(async () => fail(`the sound is ${await page.evaluate(() => petariAudioState())} after Q`));
    const ranAt = Date.now();
    await page.waitForFunction(() => petariAudioState() === 'suspended', {timeout: 6000, polling: 50})
      .catch(() => fail('the sound still runs 6 s after the last key on a silent title'));
    const restedAfter = Date.now() - ranAt;
    if (restedAfter < 1500) fail(`the sound rested ${restedAfter} ms after the key, before its 2 s`);
    await pressKey(page, 'p', 'KeyP');
    await waitInPage(page, () => petariAudioLog.some((e) => e.kind === 'effect' && /koe/i.test(e.name)), 3000,
                     'the confirm shout');
    await page.waitForFunction(() => petariAudioState() === 'running', {timeout: 3000, polling: 50})
      .catch(async () => fail(`the sound is ${await page.evaluate(() => petariAudioState())} after P`));
  },

  // A whole two-player match: player 1 keeps striking until a life runs
  // out, the banner stands for two seconds, and the title comes back.
  async match(page) {
    await titleShown(page);
    await pressKey(page, 'p', 'KeyP');
    await waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 3000, 'the first round');
    const deadline = Date.now() + 120000;
    let list = [];
    let bannerAt = -1;
    while (Date.now() < deadline) {
      await pressKey(page, 'q', 'KeyQ', false, 40);
      await sleep(40);
      list = await frames(page);
      bannerAt = list.findIndex((f, i) => i > 0 && f.kind === 'other' && list[i - 1].kind === 'round');
      if (bannerAt >= 0) break;
    }
    if (bannerAt < 0) fail('no banner after two minutes of rounds');
    // The last round's frames show the lives before its judgement: one of
    // them was within a strike of running out.
    const lastRound = list[bannerAt - 1];
    if (Math.min(lastRound.left, lastRound.right) > 18) {
      fail(`the match ended with lives of ${lastRound.left / 1.2} and ${lastRound.right / 1.2}`);
    }
    await waitInPage(page, (i) => window.__frames.length > i + 1, 5000, 'the title after the banner', bannerAt);
    list = await frames(page);
    const after = list[bannerAt + 1];
    if (after.kind !== 'title') fail(`after the banner came ${after.kind}, not the title`);
    const held = after.time - list[bannerAt].time;
    if (held < 1990 || held > 2500) fail(`the banner stood ${held.toFixed(0)} ms, not 2000`);
  },

  // Level 3: a Q pressed while a duel window is open is seen by the game in
  // that window and strikes; the computer's own strikes are told apart by
  // what the lives lose.
  async level3(page) {
    await titleShown(page);
    for (let i = 0; i < 3; ++i) {
      await pressUntilFrame(page, 'q', 'KeyQ', false, 'the cursor');
      await sleep(150);
    }
    const matchStart = (await frames(page)).length;
    await pressKey(page, 'p', 'KeyP');
    const outcomes = [];
    for (let round = 0; round < 30; ++round) {
      const count = await duelWindow(page);
      const keysBefore = await page.evaluate(() => window.Module.petari.keyLog.length);
      await sendKey(page, 'down', 'q', 'KeyQ');
      const next = await framesAfter(page, count, 3000, 'the end of the duel window');
      await sendKey(page, 'up', 'q', 'KeyQ');
      const list = await frames(page);
      const windowFrame = list[count - 1];
      const seen = (await page.evaluate(() => window.Module.petari.keyLog)).slice(keysBefore);
      const inWindow = seen.length > 0 && seen[0].seenAt > windowFrame.time && seen[0].seenAt < next[0].time;
      // The lives after the judgement: the first round frame 150 ms on.
      await sleep(400);
      const later = (await frames(page)).slice(count).find((f) => f.kind === 'round' && f.time > next[0].time + 5);
      const who = later ? strikeBetween(windowFrame, later) : 'unknown';
      outcomes.push(`${who}${inWindow ? '' : ' (key not seen in the window)'}`);
      if (who === 'player 1' && inWindow) return;
      // The banner (no bars) ends the match.
      if ((await frames(page)).slice(matchStart).some((f) => f.kind !== 'round')) break;
    }
    const kinds = (await frames(page)).slice(matchStart).map((f) => f.kind[0]).join('');
    fail(`no key pressed in a level-3 duel window struck: ${outcomes.join(', ')}; frames ${kinds}`);
  },

  // The hidden tab goes on: shown again, the title still answers Q.
  async hidden(page, browser) {
    await titleShown(page);
    const other = await browser.newPage();
    await other.bringToFront();
    await waitInPage(page, () => document.visibilityState === 'hidden', 3000, 'the tab hidden');
    await sleep(1500);
    await page.bringToFront();
    await waitInPage(page, () => document.visibilityState === 'visible', 3000, 'the tab shown');
    await pressUntilFrame(page, 'q', 'KeyQ', false, 'the cursor moving after the tab came back');
  },

  // The tune's file missing: the match plays on in silence, and the console
  // says so once.
  async tuneMissing(page) {
    await titleShown(page);
    await pressKey(page, 'p', 'KeyP');
    await waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 3000, 'a round');
    await sleep(1500);
    const tuneLines = page.consoleLines.filter((line) => /data1|tune/i.test(line));
    if (tuneLines.length !== 1) fail(`the console spoke of the tune ${tuneLines.length} times: ${tuneLines}`);
  },
};
cases.tuneMissing.options = {hide: ['data1.mp3']};

// Installable and offline: the manifest names our icons, fullscreen and
// sideways; the first visit keeps the page's files in a cache named by the
// version; a new version's worker replaces that cache with its own; and with
// the server gone, a second visit draws the title and plays a match.
cases.offline = async (page, browser, server) => {
  await titleShown(page);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return link ? (await fetch(link.href)).json() : null;
  });
  if (!manifest || manifest.display !== 'fullscreen' || manifest.orientation !== 'landscape' ||
      manifest.icons.map((i) => i.sizes).join() !== '192x192,512x512') {
    fail(`the manifest is ${JSON.stringify(manifest)}`);
  }
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      return `${bitmap.width}x${bitmap.height}`;
    }, icon.src);
    if (size !== icon.sizes) fail(`${icon.src} is ${size}`);
  }
  const cacheOf = async (want) => {
    const handle = await waitInPage(page, async (name) => {
      const names = await caches.keys();
      if (!navigator.serviceWorker.controller || (name ? names.join() !== name : names.length !== 1)) return null;
      const files = await (await caches.open(names[0])).keys();
      return files.length === 4 ? names[0] : null;
    }, 20000, `the page's four files kept${want ? ` in ${want} alone` : ''}`, want);
    return handle.jsonValue();
  };
  const first = await cacheOf();
  const version = fs.readFileSync(`${server.folder}/service-worker.js`, 'utf8');
  if (!version.includes(`'${first}'`)) fail(`the cache ${first} is not named in the worker`);

  fs.writeFileSync(`${server.folder}/service-worker.js`, version.replace(`'${first}'`, `'${first}-next'`));
  await page.reload({waitUntil: 'load'});
  await cacheOf(`${first}-next`);

  await server.kill();
  await page.reload({waitUntil: 'load'});
  await titleShown(page);
  await pressKey(page, 'p', 'KeyP');
  await waitInPage(page, () => window.__frames.filter((f) => f.kind === 'round').length > 2, 5000,
                   'a match with the server gone');
};
cases.offline.options = {copy: true};

// On a phone: the page neither scrolls nor zooms whatever the fingers do,
// and the canvas is whole-pixel in both orientations: upright at the top with
// the players' halves marked below it, sideways as large as the height
// allows. The line under it speaks of taps, not keys.
cases.touchLayout = async (page) => {
  await titleShown(page);
  for (const viewport of phones) {
    await page.setViewport(viewport);
    await sleep(300);
    const got = await peek(page, `(() => {
      const c = document.getElementById('screen');
      const box = c.getBoundingClientRect();
      const line = document.getElementById('keys');
      const halves = Array.from(document.querySelectorAll('#halves div'), (d) => d.getBoundingClientRect());
      const button = document.getElementById('fullscreen');
      const b = button.getBoundingClientRect();
      const styles = [document.documentElement, document.body].map((e) => {
        const s = getComputedStyle(e);
        return [s.touchAction, s.overscrollBehaviorY, s.userSelect].join();
      });
      return {width: box.width * devicePixelRatio, height: box.height * devicePixelRatio, top: box.top,
              bottom: box.bottom, across: innerWidth * devicePixelRatio, tall: innerHeight * devicePixelRatio,
              line: line.hidden ? '' : line.textContent, halves: halves.map((h) => [h.left, h.right, h.top, h.height]),
              innerWidth, styles, left: box.left, right: box.right,
              button: button.hidden ? null : [b.left, b.right, b.top, b.bottom, innerHeight]};
    })()`);
    const what = `${viewport.width} x ${viewport.height} at ratio ${viewport.deviceScaleFactor}`;
    const scale = Math.round(got.width / 400);
    if (Math.abs(got.width - 400 * scale) > 0.1 || Math.abs(got.height - 297 * scale) > 0.1) {
      fail(`${what}: the canvas covers ${got.width} x ${got.height} device pixels`);
    }
    for (const style of got.styles) {
      if (style !== 'none,none,none') fail(`${what}: touch-action, overscroll and selection are ${style}`);
    }
    if (got.line && !got.line.startsWith('Tap the left half')) fail(`${what}: the line says ${got.line}`);
    // The fullscreen button is on the screen and off the game.
    if (!got.button) fail(`${what}: no fullscreen button`);
    const [bLeft, bRight, bTop, bBottom, tall] = got.button;
    if (bLeft < 0 || bRight > got.innerWidth || bTop < 0 || bBottom > tall) {
      fail(`${what}: the fullscreen button lies off the screen at ${got.button}`);
    }
    if (bLeft < got.right && bRight > got.left && bTop < got.bottom && bBottom > got.top) {
      fail(`${what}: the fullscreen button (${got.button}) covers the canvas (${[got.left, got.right, got.top, got.bottom]})`);
    }
    if (viewport.isLandscape) {
      if (400 * (scale + 1) <= got.across && 297 * (scale + 1) <= got.tall) fail(`${what}: scale ${scale} is not the largest`);
      if (got.halves.some((h) => h[3] > 0)) fail(`${what}: the halves are marked sideways`);
    } else {
      if (400 * (scale + 1) <= got.across) fail(`${what}: scale ${scale} is not the largest`);
      if (got.top > 0.5) fail(`${what}: the canvas is ${got.top} px from the top`);
      if (!got.line) fail(`${what}: no line under the canvas`);
      const [left, right] = got.halves;
      const half = got.innerWidth / 2;
      if (!left || !right || Math.abs(left[0]) > 0.5 || Math.abs(left[1] - half) > 1 ||
          Math.abs(right[0] - half) > 1 || Math.abs(right[1] - got.innerWidth) > 0.5 ||
          left[2] < got.bottom || left[3] < 200) {
        fail(`${what}: the halves lie at ${JSON.stringify(got.halves)}`);
      }
      if (bBottom > left[2]) fail(`${what}: the fullscreen button (${got.button}) reaches into the halves`);
    }
  }
  // A swipe, a pinch and a double tap: nothing scrolls or zooms.
  await touches(page, 'touchStart', [[1, 200, 700]]);
  for (let y = 650; y >= 100; y -= 50) await touches(page, 'touchMove', [[1, 200, y]]);
  await touches(page, 'touchEnd', []);
  await touches(page, 'touchStart', [[1, 190, 400], [2, 210, 420]]);
  for (let d = 20; d <= 200; d += 30) await touches(page, 'touchMove', [[1, 190 - d, 400 - d], [2, 210 + d, 420 + d]]);
  await touches(page, 'touchEnd', []);
  for (let i = 0; i < 2; ++i) await tapAt(page, 300, 500, 30);
  await sleep(500);
  const view = await peek(page, '[scrollX, scrollY, visualViewport.scale, visualViewport.offsetTop].join()');
  if (view !== '0,0,1,0') fail(`the page moved or zoomed: scroll, scale, offset ${view}`);
};
cases.touchLayout.options = {viewport: phones[0]};

// Taps on the left half move the title's cursor, on the right half start the
// match; a tap on the fullscreen button is neither.
cases.touchTitle = async (page) => {
  await titleShown(page);
  let count = (await frames(page)).length;
  await tapAt(page, 100, 700);
  await framesAfter(page, count, 3000, "the cursor's move on a tap on the left half");
  await sleep(300);
  count = (await frames(page)).length;
  const button = await peek(page, `(() => { const b = document.getElementById('fullscreen').getBoundingClientRect();
                                            return [b.left + b.width / 2, b.top + b.height / 2]; })()`);
  await tapAt(page, button[0], button[1]);
  await sleep(400);
  if ((await frames(page)).length !== count) fail('a tap on the fullscreen button moved the cursor');
  if (!await peek(page, 'document.fullscreenElement === document.documentElement')) fail('the button did not go fullscreen');
  // Fullscreen may resize the page (Firefox's takes its whole screen): the
  // right half is found anew.
  const [across, tall] = await peek(page, '[innerWidth, innerHeight]');
  await tapAt(page, across * 3 / 4, tall * 0.8);
  await waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 3000, 'a round after a tap on the right');
};
cases.touchTitle.options = {viewport: phones[0]};

// A two-player match held sideways: a finger on the left strikes for player
// 1. It slides across but stays player 1's, and so does not strike again
// when a second finger, on the right, strikes for player 2. Each half is let
// go by its own finger's lift.
cases.touchDuel = async (page) => {
  await titleShown(page);
  await tapAt(page, 700, 200);  // the two-player match, on the cursor's first line
  await waitInPage(page, () => window.__frames.some((f) => f.kind === 'round'), 3000, 'the first round');
  // Only the fingers strike in this match, and a half pressed between duel
  // windows strikes in the next one's first pass: the first change of the
  // lives after a finger comes down is that finger's strike. The lives are
  // read as the window opened, before the finger: the game may have drawn
  // the strike by the time the browser says the touch was sent.
  const strikeSince = async (count) => {
    const before = (await frames(page)).slice(0, count).filter((f) => f.kind === 'round').pop();
    const handle = await waitInPage(page, (from, left, right) => {
      const f = window.__frames.slice(from).find((g) => g.kind === 'round' && (g.left !== left || g.right !== right));
      return f ? {left: f.left, right: f.right} : null;
    }, 5000, 'a strike', count, before.left, before.right);
    return strikeBetween(before, await handle.jsonValue());
  };
  let opened = await duelWindow(page);
  await touches(page, 'touchStart', [[1, 100, 200]]);
  let who = await strikeSince(opened);
  if (who !== 'player 1') fail(`a finger on the left half: ${who} struck`);
  for (let x = 200; x <= 700; x += 100) await touches(page, 'touchMove', [[1, x, 200]]);
  opened = await duelWindow(page);
  await touches(page, 'touchStart', [[1, 700, 200], [2, 750, 250]]);
  who = await strikeSince(opened);
  if (who !== 'player 2') fail(`a second finger on the right half: ${who} struck`);
  await touches(page, 'touchEnd', [[1, 700, 200]]);  // the slid finger lifts first
  await touches(page, 'touchEnd', []);
  // A touch the browser cancels lets go of its half too (Chromium only:
  // WebDriver BiDi has no cancelled touch).
  if (!isFirefox) {
    await touches(page, 'touchStart', [[3, 100, 200]]);
    await touches(page, 'touchCancel', []);
  }
  await sleep(300);
  const log = (await page.evaluate(() => window.Module.petari.keyLog)).filter((k) => k.touch);
  const seen = log.map((k) => `${k.touch}${k.down ? 'v' : '^'}`).join(' ');
  // The title's tap comes first.
  const want = `2v 2^ 1v 2v 1^ 2^${isFirefox ? '' : ' 1v 1^'}`;
  if (seen !== want) fail(`the halves went ${seen}`);
};
cases.touchDuel.options = {viewport: phones[3]};

// Sound on a touch screen: the press strikes (here it starts the match) at
// once, but only its release is the gesture that lets the page sound; the
// confirm shout set off by the press is then heard from where it stands.
// The page is read without gestures of its own.
cases.touchSound = async (page) => {
  // The shout sounds only when the finger lifts before its end (0.46 s): a
  // loaded machine may lift later, and the page is then loaded anew.
  for (let attempt = 1; ; ++attempt) {
    await peekUntil(page, 'window.__frames.length > 0', 10000, 'the title frame');
    const atLoad = await peek(page, "petariAudioState()");
    if (atLoad !== "suspended") fail(`the sound at load is ${atLoad}, not made and suspended`);
    await touches(page, 'touchStart', [[1, 300, 700]]);
    await peekUntil(page, "window.__frames.some((f) => f.kind === 'round')", 3000, 'a round on the press');
    const before = await peek(page, `JSON.stringify([petariAudioState(), navigator.userActivation.hasBeenActive,
                                                     petariAudioLog.length])`);
    if (before !== '["suspended",false,0]') fail(`before the release, sound, activation, log: ${before}`);
    const waiting = await peek(page, 'petariAudioWaiting()');
    if (!waiting || !/koe/i.test(waiting.name)) fail(`the press set off ${JSON.stringify(waiting)}, not the shout`);
    await touches(page, 'touchEnd', []);
    const liftedBy = await peek(page, 'performance.now()');
    await peekUntil(page, "petariAudioState() === 'running'", 3000, 'the sound running after the release');
    const log = await peek(page, 'petariAudioLog.map((e) => e.kind + " " + e.name).join()');
    if (!/tune/.test(log)) fail(`after the release the page sounded ${log}, no tune`);
    if (liftedBy - waiting.at < waiting.length) {
      if (!/effect koe/i.test(log)) fail(`the finger lifted within the shout, and the page sounded ${log}`);
      return;
    }
    if (attempt === 3) fail(`the finger lifted after the shout's end in all ${attempt} tries (a loaded machine)`);
    console.log(`the finger lifted ${(liftedBy - waiting.at).toFixed(0)} ms after the shout began: trying again`);
    await page.reload({waitUntil: 'load'});
  }
};
cases.touchSound.options = {viewport: phones[0]};

// The canvas at a whole number of device pixels per game pixel, the largest
// that fits, at each device pixel ratio.
for (const ratio of [1, 1.25, 2]) {
  const name = `scale${String(ratio).replace('.', '_')}`;
  cases[name] = async (page) => {
    await titleShown(page);
    const got = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const box = c.getBoundingClientRect();
      return {width: box.width * devicePixelRatio, height: box.height * devicePixelRatio,
              room: (innerHeight - document.getElementById('keys').offsetHeight * 2) * devicePixelRatio,
              across: innerWidth * devicePixelRatio, rendering: getComputedStyle(c).imageRendering};
    });
    // Layout keeps sizes in 64ths of a CSS pixel; the canvas is then drawn
    // on whole device pixels.
    const scale = Math.round(got.width / 400);
    if (Math.abs(got.width - 400 * scale) > 0.1 || Math.abs(got.height - 297 * scale) > 0.1) {
      fail(`at ratio ${ratio} the canvas covers ${got.width} x ${got.height} device pixels`);
    }
    if (400 * (scale + 1) <= got.across && 297 * (scale + 1) <= got.room) fail(`scale ${scale} is not the largest`);
    if (got.rendering !== 'pixelated') fail(`image-rendering is ${got.rendering}`);
  };
  cases[name].options = {viewport: {width: 1000, height: 700, deviceScaleFactor: ratio}};
}

(async () => {
  const run = cases[caseName];
  if (!run) fail(`no case ${caseName}; cases: ${Object.keys(cases).join(' ')}`);
  const options = run.options || {};
  // A case that changes the page's files gets a copy of them.
  const folder = options.copy ? fs.mkdtempSync(`${require('os').tmpdir()}/petaricons-web-`) : buildDir;
  if (options.copy) {
    for (const name of fs.readdirSync(buildDir)) {
      if (fs.statSync(`${buildDir}/${name}`).isFile()) fs.copyFileSync(`${buildDir}/${name}`, `${folder}/${name}`);
    }
    process.on('exit', () => fs.rmSync(folder, {recursive: true, force: true}));
  }
  const server = await startServer(folder, options.hide || []);
  server.folder = folder;
  const browser = await openBrowser(options.viewport);
  try {
    const page = await openGame(browser, server.url);
    await run(page, browser, server);
    const errors = page.consoleLines.filter((line) => line.startsWith('page error'));
    if (errors.length) fail(errors.join('\n'));
  } finally {
    await browser.close().catch(() => {});
    server.stop();
  }
  console.log(`PASS: ${caseName}`);
})().catch((error) => fail(error.stack || error.message));
