#pragma once
// Gamepads through the browser's Gamepad API: the pads with the standard
// mapping that navigator.getGamepads() lists, named by their index. The API
// has no button events and each call allocates a fresh list, so the pump
// reads it at most once a millisecond; a pad that leaves the list is taken
// as unplugged, one that joins it as plugged in. Nothing is read before the
// page has seen a pad: asking costs the browser its polling.

#include <cstdint>
#include <vector>

#include "platform/PlayerKeys.h"

namespace platform {

class WebPads {
public:
    // Reads the pads once and hands their buttons to keys.
    void read(WindowEvents& game, PlayerKeys& keys);

    // Whether the page has seen a pad: from then on the pads are read, and
    // as they have no events, an idle screen reads them once a frame.
    bool seen() const;

private:
    std::vector<int> present_;  // the indices of the pads seen at the last read
};

}  // namespace platform
