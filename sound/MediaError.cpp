/*
 * Maps media layer error codes to short texts for the user.
 */
#include "sound/MediaError.h"

namespace sound {

const char* mediaErrorText(std::uint32_t code) {
    switch (code) {
        case MediaOk: return "no error";
        case UnknownCommand: return "unknown command";
        case CannotOpenFile: return "the file cannot be found or read";
        case CannotLoadTune: return "the tune cannot be played";
        case AliasTaken: return "the name is already in use";
        case DeviceBusy: return "another tune is already open";
        case NotOpen: return "no tune is open under that name";
        case ReplyTooSmall: return "the reply does not fit";
        case NoAudio: return "there is no audio device";
        // Any code outside the enum gets a generic text, never a null pointer.
        default: return "unknown error";
    }
}

}  // namespace sound
