#include "systems/web/WebPads.h"

#include <emscripten.h>

#include <algorithm>

namespace {

constexpr int kMaxPads = 8;

// Writes index and buttons (1 a face or shoulder button, 2 Start) of each
// standard pad, up to `max`, into `out`; returns how many. In the standard
// mapping buttons 0-3 are A, B, X, Y, 4 and 5 the shoulder buttons and 9 Start.
// clang-format off
EM_JS(int, petari_read_pads, (int* out, int max), {
  var list;
  try {
    if (typeof navigator === 'undefined' || typeof navigator.getGamepads !== 'function') return 0;
    list = navigator.getGamepads();
  } catch (e) {
    return 0;  // a page whose policy forbids pads
  }
  var n = 0;
  for (var i = 0; list && i < list.length && n < max; i++) {
    var pad = list[i];
    if (!pad || pad.connected === false || pad.mapping !== 'standard') continue;
    var b = pad.buttons;
    var strike = false;
    for (var k = 0; k < 6; k++) if (b[k] && b[k].pressed) strike = true;
    var start = !!(b[9] && b[9].pressed);
    HEAP32[(out >> 2) + 2 * n] = pad.index;
    HEAP32[(out >> 2) + 2 * n + 1] = (strike ? 1 : 0) | (start ? 2 : 0);
    n++;
  }
  return n;
});

// Whether the page has seen a pad (its gamepadconnected listener, or the
// browser remembering one from an earlier visit).
EM_JS(int, petari_pads_seen, (), {
  var pads = Module.petari && Module.petari.pads;
  return pads && pads.seen ? 1 : 0;
});
// clang-format on

}  // namespace

namespace platform {

bool WebPads::seen() const { return petari_pads_seen() != 0; }

void WebPads::read(WindowEvents& game, PlayerKeys& keys) {
    // Asking the browser for its pads makes it poll them from then on.
    if (!seen()) return;
    int listedPads[2 * kMaxPads];
    const int count = petari_read_pads(listedPads, kMaxPads);
    auto listed = [&](int index) {
        for (int i = 0; i < count; ++i) {
            if (listedPads[2 * i] == index) return true;
        }
        return false;
    };
    // Pads gone first, so one that comes back at once finds its slot free.
    for (auto it = present_.begin(); it != present_.end();) {
        if (listed(*it)) {
            ++it;
            continue;
        }
        keys.padRemoved(game, *it);
        it = present_.erase(it);
    }
    for (int i = 0; i < count; ++i) {
        const int index = listedPads[2 * i];
        if (std::find(present_.begin(), present_.end(), index) == present_.end()) {
            present_.push_back(index);
            keys.padAdded(index);
        }
        keys.padButtons(game, index, {(listedPads[2 * i + 1] & 1) != 0, (listedPads[2 * i + 1] & 2) != 0});
    }
}

}  // namespace platform
