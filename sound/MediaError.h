#pragma once
// Error codes of the tune's media layer; 0 is success.

#include <cstdint>

namespace sound {

enum MediaError : std::uint32_t {
    MediaOk = 0,
    UnknownCommand = 1,   // not one of the commands the layer understands
    CannotOpenFile = 2,   // the tune file is missing or unreadable
    CannotLoadTune = 3,   // the file was found but could not be made playable
    AliasTaken = 4,       // a tune is already open under that name
    DeviceBusy = 5,       // another tune is open: only one at a time
    NotOpen = 6,          // no tune is open under that name
    ReplyTooSmall = 7,    // the reply buffer is missing or too short
    NoAudio = 8,          // there is no audio device
};

// A short description of the code, for the user.
const char* mediaErrorText(std::uint32_t code);

}  // namespace sound
