// The page's half of the game's platform, run before the game starts: the
// queue of key events the game's event pump drains, and the hooks that let
// a waiting or yielding game carry on. The game itself never leaves its
// loop; the page gets its turn only while the game waits or yields.
var petari = Module['petari'] = {
  keys: [],        // {down, code, key, shift, timeStamp}, oldest first
  wake: null,      // ends the game's wait early, while it waits
  yieldWake: null, // resumes the game after a yield to the page
  keyLog: null,    // when an array, each key the game takes: {timeStamp, seenAt, touch, down}
  onPresent: null, // when set, called after each new frame reaches the canvas
  canvas: null,
  context: null,
};

// A yield to the page: a message through a channel comes back as soon as
// the page has handled what was pending, far sooner than a timer.
petari.channel = new MessageChannel();
petari.channel.port1.onmessage = function() {
  var resume = petari.yieldWake;
  petari.yieldWake = null;
  if (resume) resume();
};

// The modifier state as the game's key procedures take it: Shift 1, Ctrl 2,
// Alt 4.
petari.queueKey = function(down, event) {
  var shift = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  petari.keys.push({down: down, code: event.code || "", key: event.key || "", shift: shift,
                    timeStamp: event.timeStamp});
  if (petari.wake) petari.wake();
};

if (typeof window !== 'undefined') {
  // On the window, so a key reaches the game without a click on the canvas.
  window.addEventListener('keydown', function(event) {
    // Browsers let a page start sound only inside a user's gesture.
    if (typeof window.petariAudioUnlock === 'function') window.petariAudioUnlock();
    petari.queueKey(true, event);
  });
  window.addEventListener('keyup', function(event) { petari.queueKey(false, event); });
  window.addEventListener('pagehide', function() {
    if (typeof window.petariAudioStop === 'function') window.petariAudioStop();
  });
}
