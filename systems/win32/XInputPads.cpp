/*
 * Finds XInputGetState in the first listed DLL that loads and exports it, then polls each slot
 * through it on every pass. A successful read on a slot not yet connected reports padAdded, and a
 * failed read on a connected slot reports padRemoved. Every connected slot reports its strike and
 * Start buttons to PlayerKeys.
 */
#include "systems/win32/XInputPads.h"

namespace platform {

XInputGetStateFn loadXInputGetState(std::initializer_list<const wchar_t*> dlls) {
    for (const wchar_t* name : dlls) {
        HMODULE dll = LoadLibraryW(name);
        if (!dll) continue;
        // Kept loaded for the life of the process.
        if (FARPROC get = GetProcAddress(dll, "XInputGetState")) {
            // FARPROC names no signature; going through void* says so.
            return reinterpret_cast<XInputGetStateFn>(reinterpret_cast<void*>(get));
        }
        // A DLL without the function is released so the next name can be tried.
        FreeLibrary(dll);
    }
    return nullptr;
}

void XInputPads::poll(std::int64_t nowMs, WindowEvents& game, PlayerKeys& keys) {
    if (!getState_ || nowMs == lastMs_) return;
    lastMs_ = nowMs;
    constexpr WORD kStrike = XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y |
                             XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_RIGHT_SHOULDER;
    for (DWORD slot = 0; slot < kSlots; ++slot) {
        // A slot whose last read failed is skipped until its wait of kEmptySlotMs has passed.
        if (!connected_[slot] && nowMs < emptyUntil_[slot]) continue;
        XINPUT_STATE state{};
        if (getState_(slot, &state) != ERROR_SUCCESS) {
            if (connected_[slot]) keys.padRemoved(game, slot);
            connected_[slot] = false;
            emptyUntil_[slot] = nowMs + kEmptySlotMs;
            continue;
        }
        if (!connected_[slot]) keys.padAdded(slot);
        connected_[slot] = true;
        const WORD buttons = state.Gamepad.wButtons;
        // Any face or shoulder button counts as the strike; Start is reported on its own.
        keys.padButtons(game, slot, {(buttons & kStrike) != 0, (buttons & XINPUT_GAMEPAD_START) != 0});
    }
}

}  // namespace platform
