// The whole page as a controller for touch screens: a touch on the left half
// of the viewport is player 1's key (Q), on the right half player 2's (P).
// Each touch belongs to the half where it began, even if it slides across;
// a half is held while any of its touches is down, and let go when its last
// touch lifts or is cancelled, or the page is hidden. A half taken or let go
// goes into the same queue as a key, {touch: 1 or 2, down}, and wakes the
// game as a key does.
var petari = Module['petari'];

petari.touches = new Map();  // pointerId -> the half it began on, 1 or 2
petari.halves = [0, 0, 0];   // how many touches hold each half (index 1, 2)

petari.queueTouch = function(half, down, timeStamp) {
  petari.keys.push({down: down, touch: half, code: '', key: '', shift: 0, timeStamp: timeStamp});
  petari.wakeGame();
};

// A touch began at x across a viewport `width` wide.
petari.touchDown = function(id, x, width, timeStamp) {
  if (petari.touches.has(id)) return;
  var half = x < width / 2 ? 1 : 2;
  petari.touches.set(id, half);
  if (petari.halves[half]++ === 0) petari.queueTouch(half, true, timeStamp);
};

petari.touchUp = function(id, timeStamp) {
  var half = petari.touches.get(id);
  if (half === undefined) return;
  petari.touches.delete(id);
  if (--petari.halves[half] === 0) petari.queueTouch(half, false, timeStamp);
};

petari.touchUpAll = function(timeStamp) {
  Array.from(petari.touches.keys()).forEach(function(id) { petari.touchUp(id, timeStamp); });
};

if (typeof window !== 'undefined') {
  // Touch and pen; a mouse click only in a duel room, where a click anywhere
  // strikes as a touch does (outside one a click is not a key).
  var inRoom = function() { return !!(petari.duel && petari.duel.live); };
  var byHand = function(event) {
    return event.pointerType === 'touch' || event.pointerType === 'pen' ||
           (event.pointerType === 'mouse' && (inRoom() || petari.touches.has(event.pointerId)));
  };
  var unlockSound = function() {
    if (typeof window.petariAudioUnlock === 'function') window.petariAudioUnlock();
  };
  window.addEventListener('pointerdown', function(event) {
    if (!byHand(event) || (event.target.closest && event.target.closest('button, a, input'))) return;
    // The strike is taken on the press, at once; the sound waits for the
    // release, the gesture browsers let a page start its sound in (a mouse's
    // press is such a gesture itself).
    if (event.pointerType === 'mouse') unlockSound();
    petari.touchDown(event.pointerId, event.clientX, window.innerWidth, event.timeStamp);
    event.preventDefault();
  }, {passive: false});
  var lift = function(event) {
    if (!byHand(event)) return;
    petari.touchUp(event.pointerId, event.timeStamp);
  };
  window.addEventListener('pointerup', function(event) {
    lift(event);
    if (byHand(event)) unlockSound();
  });
  window.addEventListener('pointercancel', lift);
  // Some browsers count only the touch's own end as the gesture. (Passive:
  // it never stops the browser's own handling of the touch.)
  window.addEventListener('touchend', unlockSound, {passive: true});
  window.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  var hidden = function(event) { petari.touchUpAll(event.timeStamp); };
  window.addEventListener('pagehide', hidden);
  document.addEventListener('visibilitychange', function(event) {
    if (document.visibilityState === 'hidden') hidden(event);
  });
}
