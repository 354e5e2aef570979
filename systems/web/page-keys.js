// The page's half of the game's platform, run before the game starts: the
// queue of key events the game's event pump drains, and the hooks that let
// a waiting or yielding game carry on. The game itself never leaves its
// loop; the page gets its turn only while the game waits or yields.
var petari = Module['petari'] = {
  keys: [],        // {down, code, key, shift, repeat, timeStamp, mapLatin, mapKey}, oldest first
  layoutMap: null, // the keyboard's layout map, where the browser gives one
  wake: null,      // ends the game's wait early, while it waits
  yieldWake: null, // resumes the game after a yield to the page
  yieldId: 0,      // which yield's message resumes the game
  keyLog: null,    // when an array, each key the game takes: {timeStamp, seenAt, touch, down}
  onPresent: null, // when set, called after each new frame reaches the canvas
  canvas: null,
  context: null,
};

// A yield to the page: a message through a channel comes back as soon as
// the page has handled what was pending, far sooner than a timer. Each
// yield's message names it, so one whose yield has ended already (the game
// woken by a key) resumes nothing.
petari.channel = new MessageChannel();
petari.channel.port1.onmessage = function(event) {
  if (event.data === petari.yieldId) petari.resumeFromYield();
};
petari.resumeFromYield = function() {
  var resume = petari.yieldWake;
  petari.yieldWake = null;
  if (resume) resume();
};

// A key or touch for a suspended game: it carries on at once, from its wait
// or from its yield, and takes it, rather than when the wait's timer or the
// yield's message comes (the browser may draw a frame first).
petari.wakeGame = function() {
  if (petari.wake) petari.wake();
  else petari.resumeFromYield();
};

// Asks for the keyboard's layout map (navigator.keyboard.getLayoutMap(),
// Chromium's), which says what each key types unshifted; asked again at each
// key press, so a switch of layout counts from a key or two later.
petari.readLayoutMap = function() {
  var keyboard = typeof navigator !== 'undefined' ? navigator.keyboard : null;
  if (!keyboard || typeof keyboard.getLayoutMap !== 'function') return;
  keyboard.getLayoutMap().then(function(map) { petari.layoutMap = map; }, function() {});
};

// Whether a layout map names a Latin letter on any letter key: 1 or 0, and
// -1 without a map.
petari.layoutMapLatin = function(map) {
  if (!map) return -1;
  for (var c = 65; c <= 90; ++c) {
    if (/^[a-z]$/i.test(map.get('Key' + String.fromCharCode(c)) || '')) return 1;
  }
  return 0;
};

// The modifier state as the game's key procedures take it: Shift 1, Ctrl 2,
// Alt 4.
petari.queueKey = function(down, event) {
  var shift = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  var code = event.code || "";
  var map = petari.layoutMap;
  petari.keys.push({down: down, code: code, key: event.key || "", shift: shift, repeat: !!event.repeat,
                    timeStamp: event.timeStamp, mapLatin: petari.layoutMapLatin(map),
                    mapKey: (map && map.get(code)) || ""});
  petari.wakeGame();
};

if (typeof window !== 'undefined') {
  petari.readLayoutMap();
  // On the window, so a key reaches the game without a click on the canvas.
  window.addEventListener('keydown', function(event) {
    // Browsers let a page start sound only inside a user's gesture.
    if (typeof window.petariAudioUnlock === 'function') window.petariAudioUnlock();
    petari.queueKey(true, event);
    petari.readLayoutMap();
  });
  window.addEventListener('keyup', function(event) { petari.queueKey(false, event); });
  window.addEventListener('pagehide', function() {
    if (typeof window.petariAudioStop === 'function') window.petariAudioStop();
  });
}
