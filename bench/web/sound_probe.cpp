// The web side's sound alone in a page, for measuring it in a browser
// without the game: the page calls these on its key events.

#include <emscripten.h>

#include <string>

#include "platform/ExecutableDir.h"
#include "sound/PlayWav.h"
#include "systems/web/audio/WebSound.h"

namespace {
sound::WebSound* probe = nullptr;
std::string exeDir;
}  // namespace

extern "C" {

// A strike's sound, as the judgement starts it.
EMSCRIPTEN_KEEPALIVE void probe_strike() { sound::PlayWav(probe->effects(), exeDir, "don.WAV"); }

// The confirm shout, as the title menu starts it on P.
EMSCRIPTEN_KEEPALIVE void probe_confirm() { sound::PlayWav(probe->effects(), exeDir, "koe.WAV"); }

// Nothing: the floor the strike's delay is measured against.
EMSCRIPTEN_KEEPALIVE void probe_nothing() {}

// One media command; its error code.
EMSCRIPTEN_KEEPALIVE int probe_media(const char* command) {
    return static_cast<int>(probe->media().sendString(command, nullptr, 0));
}
}

int main() {
    exeDir = platform::executableDir();
    static sound::WebSound sound(exeDir);
    probe = &sound;
}
