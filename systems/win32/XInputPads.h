#pragma once
// Gamepads through XInput, loaded at run time: xinput1_4.dll, else
// xinput9_1_0.dll; with neither the game simply has no pads. XInput has no
// plug events, so its four slots are read: a connected one at most once a
// millisecond, an empty one (whose read is slow) at most every 2 s. The
// buttons go to PlayerKeys, the pad named by its slot.

#include <windows.h>
#include <xinput.h>

#include <cstdint>
#include <initializer_list>

#include "platform/PlayerKeys.h"

namespace platform {

using XInputGetStateFn = DWORD(WINAPI*)(DWORD user, XINPUT_STATE* state);

// XInputGetState from the first of these DLLs that loads and has it, or null.
XInputGetStateFn loadXInputGetState(std::initializer_list<const wchar_t*> dlls = {L"xinput1_4.dll",
                                                                                  L"xinput9_1_0.dll"});

class XInputPads {
public:
    static constexpr int kSlots = XUSER_MAX_COUNT;
    static constexpr std::int64_t kEmptySlotMs = 2000;

    // With no function, there are no pads and poll does nothing.
    explicit XInputPads(XInputGetStateFn getState) : getState_(getState) {}

    // Reads the slots that are due, unless that was done in this millisecond.
    void poll(std::int64_t nowMs, WindowEvents& game, PlayerKeys& keys);

private:
    XInputGetStateFn getState_;
    std::int64_t lastMs_ = -1;
    bool connected_[kSlots] = {};
    std::int64_t emptyUntil_[kSlots] = {};  // an empty slot is left alone until then
};

}  // namespace platform
