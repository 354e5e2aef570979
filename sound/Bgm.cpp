/*
 * Drives the match tune with text commands under the alias bgm; st.bgmOn is cleared at the start
 * and set only once both open and play succeed, and stop and keep-looping act only while it is
 * set. Keep-looping polls the mode and replays the tune, so it has to be called repeatedly.
 */
#include "sound/Bgm.h"

#include <cstring>
#include <string>

namespace sound {

namespace {

void start(game::GameState& st, MediaLayer& media) {
    st.bgmOn = false;
    if (media.sendString("open " + st.bgmFile + " alias bgm", nullptr, 0) != 0) return;
    if (media.sendString("play bgm notify", nullptr, 0) != 0) {
        // Play failed after a successful open: closing here frees the alias so the next start can
        // open it again.
        media.execute("close bgm");
        return;
    }
    st.bgmOn = true;
}

void stop(game::GameState& st, MediaLayer& media) {
    if (!st.bgmOn) return;
    media.execute("stop bgm");
    media.execute("close bgm");
    st.bgmOn = false;
}

void keepLooping(game::GameState& st, MediaLayer& media) {
    if (!st.bgmOn) return;
    char reply[80] = {};
    if (media.sendString("status bgm mode", reply, sizeof reply) != 0) return;
    // The query's success is checked above, so an empty reply is never taken for a finished tune.
    if (std::strncmp(reply, "playing", 7) != 0) {
        media.execute("seek bgm to start");
        media.execute("play bgm notify");
    }
}

}  // namespace

void Bgm(game::GameState& st, MediaLayer& media, std::int16_t command) {
    if (st.bgmFile.empty()) return;
    switch (command) {
        case BgmStart: start(st, media); break;
        case BgmStop: stop(st, media); break;
        case BgmKeepLooping: keepLooping(st, media); break;
        default: break;
    }
}

}  // namespace sound
