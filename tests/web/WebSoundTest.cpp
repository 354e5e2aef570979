// The web side's sound in wasm under node, with a stand-in for Web Audio
// (web-audio-standin.js): the six media commands on the tune's recording
// with the desktop's error codes, the tune ending and starting again, and
// the effects one at a time. The tests sleep (Asyncify) to let the page's
// promises and timers run, as the game's own waits do.

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "sound/MediaError.h"
#include "systems/web/audio/WebSound.h"

namespace {

using namespace sound;

int js(const std::string& expression) { return emscripten_run_script_int(expression.c_str()); }
std::string jsText(const std::string& expression) { return emscripten_run_script_string(expression.c_str()); }

struct WebSoundTest : ::testing::Test {
    void SetUp() override {
        emscripten_run_script(
            "standin.tuneMissing = false; standin.breakEffects = false; standin.tuneSeconds = 0.2; standin.decodeMs = 0;"
            "standin.started = []; standin.fetched = []; standin.consoleLines = []; petariAudioLog.length = 0;"
            "PetariAudio.context = null; PetariAudio.effectSource = null; PetariAudio.unlocked = false;"
            "PetariAudio.waitingEffect = null; PetariAudio.prepare();");  // as on a fresh page
    }
    // A sound set up the way the page does it, its files loaded.
    void start(bool unlock = true) {
        sound = std::make_unique<WebSound>("http://127.0.0.1/game");
        emscripten_sleep(20);
        if (unlock) emscripten_run_script("petariAudioUnlock()");
    }
    std::uint32_t send(std::string_view command) { return sound->media().sendString(command, nullptr, 0); }
    std::string status() {
        char reply[80];
        const std::uint32_t code = sound->media().sendString("status bgm mode", reply, sizeof reply);
        return code == MediaOk ? reply : "error " + std::to_string(code);
    }
    int tunesStarted() { return js("standin.started.filter(s => s.name === 'tune').length"); }

    std::unique_ptr<WebSound> sound;
};

TEST_F(WebSoundTest, CommandsAnswerWithTheDesktopsErrorCodes) {
    start();
    EXPECT_EQ(jsText("standin.fetched.join()"), "http://127.0.0.1/game/data1.mp3");
    struct Case {
        const char* command;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"play bgm notify", NotOpen},          {"status bgm mode", NotOpen},
        {"open other.mid alias bgm", CannotOpenFile},
        {"open data1.mid alias bgm", MediaOk}, {"open data1.mid alias bgm", AliasTaken},
        {"open data1.mid alias tune", DeviceBusy},
        {"play tune", NotOpen},                {"rewind bgm", UnknownCommand},
        {"seek bgm to start", MediaOk},        {"stop bgm", MediaOk},
        {"close bgm", MediaOk},                {"close bgm", NotOpen},
        {"OPEN DATA1.MID ALIAS BGM", MediaOk}, {"close bgm", MediaOk},
    };
    for (const Case& c : cases) EXPECT_EQ(send(c.command), c.code) << c.command;

    ASSERT_EQ(send("open data1.mid alias bgm"), MediaOk);
    char tooSmall[7];
    EXPECT_EQ(sound->media().sendString("status bgm mode", tooSmall, sizeof tooSmall), ReplyTooSmall);
    EXPECT_FALSE(sound->media().execute("open data1.mid alias bgm"));
    EXPECT_TRUE(sound->media().execute("close bgm"));
}

TEST_F(WebSoundTest, TheTunePlaysToItsEndAndOnlyASeekStartsItAgain) {
    start();
    ASSERT_EQ(send("open data1.mid alias bgm"), MediaOk);
    ASSERT_EQ(send("play bgm notify"), MediaOk);
    EXPECT_EQ(status(), "playing");
    EXPECT_EQ(tunesStarted(), 1);
    EXPECT_EQ(jsText("petariAudioLog.map(e => e.kind + ' ' + e.name).join()"), "tune data1.mp3");

    emscripten_sleep(300);  // past the stand-in tune's 0.2 s
    EXPECT_EQ(status(), "stopped");
    EXPECT_EQ(send("play bgm notify"), MediaOk);
    EXPECT_EQ(status(), "stopped") << "at its end the tune waits for a seek";

    EXPECT_EQ(send("seek bgm to start"), MediaOk);
    EXPECT_EQ(send("play bgm notify"), MediaOk);
    EXPECT_EQ(status(), "playing");
    ASSERT_EQ(tunesStarted(), 2);
    EXPECT_EQ(js("standin.started[1].offset"), 0) << "from its beginning";

    EXPECT_EQ(send("stop bgm"), MediaOk);
    EXPECT_EQ(js("standin.started[1].stopped"), 1);
    EXPECT_EQ(send("close bgm"), MediaOk);
}

TEST_F(WebSoundTest, AStoppedTuneCarriesOnFromWhereItStood) {
    emscripten_run_script("standin.tuneSeconds = 10");
    start();
    ASSERT_EQ(send("open data1.mid alias bgm"), MediaOk);
    ASSERT_EQ(send("play bgm notify"), MediaOk);
    emscripten_sleep(100);
    ASSERT_EQ(send("stop bgm"), MediaOk);
    EXPECT_EQ(status(), "stopped");
    ASSERT_EQ(send("play bgm notify"), MediaOk);
    EXPECT_EQ(status(), "playing");
    ASSERT_EQ(tunesStarted(), 2);
    EXPECT_GE(js("Math.round(standin.started[1].offset * 1000)"), 90);
    EXPECT_LT(js("Math.round(standin.started[1].offset * 1000)"), 1000);
}

TEST_F(WebSoundTest, ATuneStartedBeforeTheFirstKeyIsHeardFromItsFirstKeyOn) {
    emscripten_run_script("standin.tuneSeconds = 10");
    start(false);
    ASSERT_EQ(send("open data1.mid alias bgm"), MediaOk);
    ASSERT_EQ(send("play bgm notify"), MediaOk);
    EXPECT_EQ(status(), "playing");
    emscripten_sleep(100);
    EXPECT_EQ(tunesStarted(), 0) << "no sound before a key";
    emscripten_run_script("petariAudioUnlock()");
    ASSERT_EQ(tunesStarted(), 1);
    EXPECT_GE(js("Math.round(standin.started[0].offset * 1000)"), 90) << "where the tune's clock stands";
    EXPECT_EQ(jsText("petariAudioLatency().toFixed(3)"), "0.025");
}

// The context is made as the page loads and waits, suspended, for the first
// gesture, which only resumes it: making it there would delay the first shout.
TEST_F(WebSoundTest, TheContextIsMadeAtLoadAndTheFirstGestureOnlyResumesIt) {
    start(false);
    EXPECT_EQ(jsText("petariAudioState()"), "suspended");
    emscripten_run_script("globalThis.madeAtLoad = PetariAudio.context");
    emscripten_run_script("petariAudioUnlock()");
    EXPECT_EQ(jsText("petariAudioState()"), "running");
    EXPECT_EQ(js("PetariAudio.context === globalThis.madeAtLoad ? 1 : 0"), 1);
    sound->effects().play("http://127.0.0.1/game/koe.WAV");
    EXPECT_EQ(js("standin.started.length"), 1);
}

TEST_F(WebSoundTest, AMissingTuneIsToldOnceAndNeverOpens) {
    emscripten_run_script("standin.tuneMissing = true");
    start();
    EXPECT_EQ(js("standin.consoleLines.filter(l => l.startsWith('petaricons:')).length"), 1);
    EXPECT_EQ(send("open data1.mid alias bgm"), CannotOpenFile);
    EXPECT_EQ(send("open data1.mid alias bgm"), CannotOpenFile);
    EXPECT_EQ(js("standin.consoleLines.length"), 1);
}

TEST_F(WebSoundTest, EffectsPlayOneAtATimeByTheirFileName) {
    start();
    sound->effects().play("http://127.0.0.1/game/koe.WAV");
    sound->effects().play("http://127.0.0.1/game/don.WAV");
    sound->effects().play("http://127.0.0.1/game/DON.wav");
    sound->effects().play("http://127.0.0.1/game/data1.mid");
    EXPECT_EQ(jsText("petariAudioLog.map(e => e.kind + ' ' + e.name).join()"), "effect koe.WAV,effect don.WAV");
    ASSERT_EQ(js("standin.started.length"), 2);
    EXPECT_EQ(js("standin.started[0].stopped"), 1) << "the strike cuts the shout";
    EXPECT_EQ(js("standin.started[1].stopped"), 0);
}

// A touch's press sets off the shout before its release lets sound start:
// the release starts it from where it would stand by then, unless it would
// already be over.
TEST_F(WebSoundTest, AnEffectSetOffBeforeTheFirstGestureIsHeardFromIt) {
    start(false);
    sound->effects().play("http://127.0.0.1/game/koe.WAV");
    emscripten_sleep(100);
    EXPECT_EQ(js("standin.started.length"), 0) << "silent before the first gesture";
    emscripten_run_script("petariAudioUnlock()");
    ASSERT_EQ(js("standin.started.length"), 1);
    EXPECT_GE(js("Math.round(standin.started[0].offset * 1000)"), 90);
    EXPECT_LT(js("Math.round(standin.started[0].offset * 1000)"), 400);
    emscripten_run_script("petariAudioUnlock()");  // a second gesture: nothing again
    EXPECT_EQ(js("standin.started.length"), 1);
}

// A key pressed as the page opens may set off the shout before its
// recording is decoded: it is heard once it is, from where it stands.
TEST_F(WebSoundTest, AnEffectSetOffBeforeItsRecordingIsDecodedIsHeardOnceItIs) {
    emscripten_run_script("standin.decodeMs = 150");
    start();  // unlocked 20 ms in, long before the decoding ends
    sound->effects().play("http://127.0.0.1/game/koe.WAV");
    EXPECT_EQ(js("standin.started.length"), 0);
    emscripten_sleep(250);
    ASSERT_EQ(js("standin.started.length"), 1);
    EXPECT_EQ(jsText("standin.started[0].name"), "effect");
    EXPECT_GE(js("Math.round(standin.started[0].offset * 1000)"), 90);
    EXPECT_LT(js("Math.round(standin.started[0].offset * 1000)"), 400);
}

TEST_F(WebSoundTest, AnEffectOverBeforeTheFirstGestureStaysSilent) {
    start(false);
    sound->effects().play("http://127.0.0.1/game/don.WAV");
    emscripten_sleep(450);  // past the stand-in effect's 0.4 s
    emscripten_run_script("petariAudioUnlock()");
    EXPECT_EQ(js("standin.started.length"), 0);
}

TEST_F(WebSoundTest, EffectsThatDoNotDecodeStaySilent) {
    emscripten_run_script("standin.breakEffects = true");
    start();
    sound->effects().play("http://127.0.0.1/game/don.WAV");
    EXPECT_EQ(js("standin.started.length"), 0);
    EXPECT_EQ(js("petariAudioLog.length"), 0);
}

}  // namespace
