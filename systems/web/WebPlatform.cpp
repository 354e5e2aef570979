#include "systems/web/WebPlatform.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "platform/KeyCodes.h"
#include "systems/web/WebKeyMap.h"

namespace {

// clang-format off
EM_JS(void, petari_show, (const char* caption, const char* canvasId, int width, int height), {
  var canvas = document.getElementById(UTF8ToString(canvasId));
  canvas.width = width;
  canvas.height = height;
  Module.petari.canvas = canvas;
  Module.petari.context = canvas.getContext('2d', {alpha: false});
  document.title = UTF8ToString(caption);
  canvas.style.visibility = 'visible';
});

EM_JS(void, petari_present, (const void* rgba, int width, int height), {
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  var petari = Module.petari;
  petari.context.putImageData(new ImageData(pixels, width, height), 0, 0);
  if (petari.onPresent) petari.onPresent();
});

// Whether anything waits for the pump: a key, or what a duel room sent.
EM_JS(int, petari_events_pending, (), {
  var petari = Module.petari;
  return petari.keys.length + (petari.duel ? petari.duel.waiting() : 0);
});

// Takes the oldest queued key: 0 when there is none, 1 a press, 2 a release.
// Its texts go into buffers of `textSize` bytes: code, key and what the
// layout map names the key; `numbers` gets the modifier state, whether the
// map names Latin letters (-1 without a map) and, for a touch, the half of
// the screen it began on (1 or 2; 0 for a key) and whether it is a key's
// auto-repeat.
EM_JS(int, petari_take_key, (char* code, char* key, char* mapKey, int textSize, int* numbers), {
  var petari = Module.petari;
  var event = petari.keys.shift();
  if (!event) return 0;
  if (petari.keyLog) {
    petari.keyLog.push({timeStamp: event.timeStamp, seenAt: performance.now(), touch: event.touch || 0,
                        down: event.down});
  }
  stringToUTF8(event.code, code, textSize);
  stringToUTF8(event.key, key, textSize);
  stringToUTF8(event.mapKey === undefined ? "" : event.mapKey, mapKey, textSize);
  HEAP32[numbers >> 2] = event.shift;
  HEAP32[(numbers >> 2) + 1] = event.mapLatin === undefined ? -1 : event.mapLatin;
  HEAP32[(numbers >> 2) + 2] = event.touch || 0;
  HEAP32[(numbers >> 2) + 3] = event.repeat ? 1 : 0;
  return event.down ? 1 : 2;
});

EM_JS(double, petari_now, (), { return performance.now(); });

EM_JS(double, petari_date_now, (), { return Date.now(); });

// Suspends the game until performance.now() reaches `until`, or a key, a
// touch, a duel room's message or a pad's first press comes. An infinite
// `until` sets no timer: an idle screen then costs the page nothing.
EM_JS(void, petari_wait_until, (double until), {
  Asyncify.handleSleep(function(wakeUp) {
    var petari = Module.petari;
    var timer = 0;
    var finish = function() {
      clearTimeout(timer);
      petari.wake = null;
      wakeUp();
    };
    // Timers count whole milliseconds and drop the fraction: rounded up,
    // the wait ends at or just after its moment, never just before it.
    if (isFinite(until)) timer = setTimeout(finish, Math.max(0, Math.ceil(until - performance.now())));
    petari.wake = finish;
  });
});

// Lets the page handle what is pending (keys above all), then carries on.
EM_JS(void, petari_yield, (), {
  Asyncify.handleSleep(function(wakeUp) {
    var petari = Module.petari;
    petari.yieldWake = wakeUp;
    petari.channel.port2.postMessage(++petari.yieldId);
  });
});
// clang-format on

constexpr int kKeyTextSize = 32;

// Stands in for the game before it has taken the window's events.
platform::WindowEvents& nobody() {
    struct NoEvents final : platform::WindowEvents {
        void Form_KeyDown(std::int16_t, std::int16_t) override {}
        void Form_KeyUp(std::int16_t, std::int16_t) override {}
        void Form_Unload(std::int16_t&) override {}
    };
    static NoEvents none;
    return none;
}

}  // namespace

namespace platform {

WebPlatform::WebPlatform(const WebWindowSpec& look) : look_(look) {}

void WebPlatform::showWindow() {
    petari_show(look_.caption.c_str(), look_.canvasId.c_str(), look_.clientWidth, look_.clientHeight);
}

void WebPlatform::present(const Image& frame) {
    const int width = std::min(frame.width(), look_.clientWidth);
    const int height = std::min(frame.height(), look_.clientHeight);
    if (width <= 0 || height <= 0) return;
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    bool changed = !framePresented_ || rgba_.size() != size;
    if (rgba_.size() != size) rgba_.assign(size, 0xFF);  // opaque from the start
    // The canvas's pixels are rewritten in place, noting whether any moved:
    // screens that wait for a key present the same frame again and again,
    // and the canvas keeps what it was given.
    std::uint32_t difference = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = frame.row(y);
        std::uint8_t* out = rgba_.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            // Canvas pixels are R, G, B, A in memory: little-endian words.
            const std::uint32_t pixel = in[0] | (in[1] << 8) | (in[2] << 16) | 0xFF000000u;
            std::uint32_t shown;
            std::memcpy(&shown, out, 4);
            difference |= shown ^ pixel;
            std::memcpy(out, &pixel, 4);
        }
    }
    if (!changed && difference == 0) return;
    petari_present(rgba_.data(), width, height);
    framePresented_ = true;
}

void WebPlatform::pumpEvents() {
    // A loop that never waits (the level-3 duel window) would keep every key
    // out; yielding on each pass would slow it a thousandfold. So the page
    // gets a turn when the counter the loop reads has moved on since its
    // last one: about once a millisecond, with no clock read of its own.
    if (lastTick_ != pageTurnTick_) {
        pageTurnTick_ = lastTick_;
        petari_yield();
    }
    // The pads likewise, once the counter has moved on since their last read.
    if (look_.gamepads && lastTick_ != padTick_) {
        padTick_ = lastTick_;
        pads_.read(handlers_ ? *handlers_ : nobody(), keys_);
    }
    char code[kKeyTextSize];
    char key[kKeyTextSize];
    char mapKey[kKeyTextSize];
    for (;;) {
        // The modifier state; whether the layout map is Latin; a touch's
        // half; whether a key repeats.
        int numbers[4] = {0, -1, 0, 0};
        const int kind = petari_take_key(code, key, mapKey, kKeyTextSize, numbers);
        if (kind == 0) break;
        if (numbers[2] != 0) {
            if (handlers_) keys_.touchHeld(*handlers_, numbers[2], kind == 1);
            continue;
        }
        // Named even with no handlers, so the letter keys seen still tell the layout.
        std::int16_t keyCode = keyNamer_.gameKeyCode({code, key, numbers[1], mapKey});
        if (!handlers_) continue;
        if (keys_.onePlayer()) {
            if (numbers[3] != 0) continue;  // a held key strikes once
            keyCode = KEY_P;
        }
        const auto shift = static_cast<std::int16_t>(numbers[0]);
        if (kind == 1) {
            keys_.keyDown(*handlers_, keyCode, shift);
        } else {
            keys_.keyUp(*handlers_, keyCode, shift);
        }
    }
    if (pumpHook_) pumpHook_();
}

void WebPlatform::setInRoom(bool inRoom) { keys_.setOnePlayer(handlers_ ? *handlers_ : nobody(), inRoom); }

void WebPlatform::waitForEvent(int timeoutMs) {
    if (timeoutMs <= 0 || petari_events_pending()) return;
    petari_wait_until(petari_now() + timeoutMs);
    // The page had its turn during the wait. What is stored is the loop's
    // last reading, from before the wait, not a fresh one: the pump compares
    // with that same reading, so the pump right after the wait does not
    // yield again, and the next yield comes once the loop's own reading has
    // moved on. A fresh reading here would differ from the loop's last one
    // and make that next pump yield for nothing.
    pageTurnTick_ = lastTick_;
}

void WebPlatform::waitForEventUntil(std::int64_t tick) {
    if (petari_events_pending()) return;
    // The counter reads `tick` from this moment of performance.now() on.
    const double until = static_cast<double>(tick);
    if (until <= petari_now()) return;
    petari_wait_until(until);
    pageTurnTick_ = lastTick_;  // as in waitForEvent
}

void WebPlatform::restUntilInput(std::int64_t tick) {
    // Pads have no events: once the page has seen one, they are read once a frame.
    if (look_.gamepads && pads_.seen()) {
        restPast(tick);
        return;
    }
    if (petari_events_pending()) return;
    petari_wait_until(INFINITY);
    pageTurnTick_ = lastTick_;  // as in waitForEvent
}

std::int64_t WebPlatform::ticks() {
    lastTick_ = static_cast<std::int64_t>(std::floor(petari_now()));
    return lastTick_;
}

void WebPlatform::seedRandom() {
    const double now = petari_date_now();
    const double fine = petari_now();
    std::uint64_t fineBits = 0;
    static_assert(sizeof fineBits == sizeof fine);
    std::memcpy(&fineBits, &fine, sizeof fine);
    random_.seed(static_cast<std::uint64_t>(now) ^ fineBits);
}

double WebPlatform::random() { return random_.next(); }

void WebPlatform::exitProcess() {
    emscripten_force_exit(0);
    std::abort();  // not reached
}

}  // namespace platform
