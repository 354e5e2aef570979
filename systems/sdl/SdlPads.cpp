/*
 * Opens SDL's controller support with automatic joystick updates off and every joystick and
 * controller input event ignored, so pad state changes only when poll calls
 * SDL_GameControllerUpdate. poll reads at most once per millisecond and passes each open pad's
 * strike and start buttons to PlayerKeys. handle consumes plug and unplug events, keeping open_ as
 * pairs of instance id and handle with no id twice, and tells PlayerKeys of each pad added or
 * removed. The destructor closes every open pad before quitting the subsystem.
 */
#include "systems/sdl/SdlPads.h"

#include <algorithm>

namespace platform {

namespace {

// Any of these six buttons counts as a strike; no other button feeds it.
constexpr SDL_GameControllerButton kStrikeButtons[] = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};

// Strike is one flag for all six, so A and X held together report the same as A alone.
PadButtons buttonsOf(SDL_GameController* pad) {
    PadButtons now;
    for (SDL_GameControllerButton button : kStrikeButtons) {
        if (SDL_GameControllerGetButton(pad, button)) now.strike = true;
    }
    now.start = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_START) != 0;
    return now;
}

}  // namespace

SdlPads::SdlPads() {
    // Set before the subsystem starts, so SDL's event pump never updates the pads on its own.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) return;
    // The buttons are read when polled; their events would only fill the queue.
    for (Uint32 type : {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP,
                        SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP,
                        SDL_CONTROLLERTOUCHPADDOWN, SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERTOUCHPADUP,
                        SDL_CONTROLLERSENSORUPDATE}) {
        SDL_EventState(type, SDL_IGNORE);
    }
}

SdlPads::~SdlPads() {
    for (const Open& open : open_) SDL_GameControllerClose(open.pad);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPads::poll(std::chrono::steady_clock::time_point now, WindowEvents& game, PlayerKeys& keys) {
    // next_ starts at the clock's epoch, so the first call always reads; after a read at 0 ms,
    // calls at 0.4 and 0.9 ms are skipped and one at 1.0 ms reads.
    if (!ready_ || now < next_) return;
    next_ = now + std::chrono::milliseconds(1);
    ++reads_;
    SDL_GameControllerUpdate();  // also finds pads plugged in or out
    for (const Open& open : open_) keys.padButtons(game, open.id, buttonsOf(open.pad));
}

bool SdlPads::handle(const SDL_Event& event, WindowEvents& game, PlayerKeys& keys) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);  // a device index
        if (!pad) return true;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (std::any_of(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; })) {
            SDL_GameControllerClose(pad);  // already open: SDL counts opens
            return true;
        }
        open_.push_back({id, pad});
        keys.padAdded(id);
        return true;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const SDL_JoystickID id = event.cdevice.which;  // an instance id
        const auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
        // A pad that never opened, or a second open of one already held, is not in open_, so its
        // removal is consumed without telling keys.
        if (it == open_.end()) return true;
        // Keys hear of the removal before the handle is closed and dropped from open_.
        keys.padRemoved(game, id);
        SDL_GameControllerClose(it->pad);
        open_.erase(it);
        return true;
    }
    // Every other event goes on to the caller's own dispatch.
    return false;
}

}  // namespace platform
