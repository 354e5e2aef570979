// When the page listens for gamepads. A browser polls its pads for as long
// as a page asks for them (Chromium on a thread of its own, at about 2 % of
// a core, pad or no pad), and shows a page a pad only once a button on it is
// pressed while the page listens. So the page listens for a pad's first
// press while a player may be about to use one: for half a minute after the
// page opens and after every key, touch, click, mouse move or return to the
// page; and for good once a pad has been seen (on later visits too, as the
// browser remembers it). The game reads the pads only once one was seen,
// and until then sleeps through its idle screens without polling anything.
var petari = Module['petari'];

petari.pads = {
  seen: false,          // a pad was seen: the game reads the pads from now on
  listening: false,     // whether a gamepadconnected listener is on
  listenMs: 30000,      // how long the page listens after the player was last active
  timer: 0,
  target: null,         // the window (a stand-in in tests)
  storage: null,        // where the browser remembers that a pad was used here
};

petari.pads.onConnected = function() {
  var pads = petari.pads;
  if (!pads.seen) {
    pads.seen = true;
    clearTimeout(pads.timer);
    try {
      if (pads.storage) pads.storage.setItem('petaricons.pads', '1');
    } catch (error) {}  // storage refused: remembered for this visit only
  }
  petari.wakeGame();
};

// Starts listening, or goes on listening, for listenMs from now.
petari.pads.listen = function() {
  var pads = petari.pads;
  if (pads.seen || !pads.target) return;
  if (!pads.listening) {
    pads.target.addEventListener('gamepadconnected', pads.onConnected);
    pads.listening = true;
  }
  clearTimeout(pads.timer);
  pads.timer = setTimeout(function() {
    // Removing the last listener is what makes the browser stop polling.
    pads.target.removeEventListener('gamepadconnected', pads.onConnected);
    pads.listening = false;
  }, pads.listenMs);
};

// Listens on target for a pad; storage (may be null) remembers one.
petari.pads.start = function(target, storage) {
  var pads = petari.pads;
  pads.target = target;
  pads.storage = storage;
  try {
    if (storage && storage.getItem('petaricons.pads') === '1') pads.seen = true;
  } catch (error) {}
  if (pads.seen) {
    target.addEventListener('gamepadconnected', pads.onConnected);
    pads.listening = true;
    return;
  }
  pads.listen();
  var active = function() { petari.pads.listen(); };
  ['keydown', 'pointerdown', 'pointermove', 'focus'].forEach(function(name) {
    target.addEventListener(name, active, true);
  });
  if (target.document) {
    target.document.addEventListener('visibilitychange', function() {
      if (target.document.visibilityState === 'visible') active();
    });
  }
};

if (typeof window !== 'undefined' && typeof navigator !== 'undefined' &&
    typeof navigator.getGamepads === 'function') {
  var storage = null;
  try {
    storage = window.localStorage;
  } catch (error) {}  // a page whose policy forbids storage
  petari.pads.start(window, storage);
}
