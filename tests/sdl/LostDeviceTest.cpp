// The audio device goes away in the middle of a match: SDL's disk driver
// writes the sound to a file until the file may grow no more, which SDL
// takes for a lost device. A device that mixes nothing for half a second is
// closed, whatever holds it or the mixer thinks still plays, and a working
// one is opened: at once while the match holds it (the tune then plays
// again from its start), else for the next sound.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "MixerFixture.h"
#include "game/GameState.h"
#include "sound/Bgm.h"
#include "sound/PlayWav.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Caps the size of any file this process writes, for one scope. Writing past
// the cap fails (EFBIG) instead of raising SIGXFSZ, which is ignored meanwhile.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = previous_;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Waits until the file has stopped growing for a while; false if it never does.
bool stopsGrowing(const std::string& path) {
    for (int i = 0; i < 100; ++i) {
        const auto size = sizeOf(path);
        std::this_thread::sleep_for(200ms);
        if (sizeOf(path) == size) return true;
    }
    return false;
}

// The mixer's open output device (SDL numbers them from 1).
SDL_AudioDeviceID playingDevice() {
    for (SDL_AudioDeviceID id = 1; id < 16; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    }
    return 0;
}

// The game's event pump for a while, on the title or in a match, by the
// test's clock: the lost device mixes nothing meanwhile.
void pumpFor(sound::GameSound& sound, test::TestClock& clock, std::chrono::milliseconds time, bool onTitle) {
    for (auto passed = 0ms; passed < time; passed += 50ms) {
        clock.pass(50ms);
        sound.upkeep(onTitle);
    }
    sound.device()->settle();
}

// Waits until the file holds at least `bytes`; false if it never does.
bool growsTo(const std::string& path, std::uintmax_t bytes) {
    for (int i = 0; i < 500 && sizeOf(path) < bytes; ++i) std::this_thread::sleep_for(20ms);
    return sizeOf(path) >= bytes;
}

using LostDevice = test::MixerTest;

TEST_F(LostDevice, TheMatchAndItsTuneAreHeardAgainWhenTheAudioDeviceGoesAwayMidTune) {
    test::TempDir out;
    const std::string captured = out.file("audio.raw");
    test::ScopedEnv disk("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv file("SDL_DISKAUDIOFILE", captured.c_str());
    sound::GameSound sound(exeDir());
    ASSERT_TRUE(sound.hasDevice());
    test::TestClock clock(*sound.device());

    game::GameState st;
    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");
    sound.upkeep(false);  // the match is on
    st.bgmFile = "data1.mid";
    sound::Bgm(st, sound.media(), sound::BgmStart);
    ASSERT_TRUE(st.bgmOn);
    ASSERT_TRUE(growsTo(captured, 44100)) << "the tune never started sounding";
    const SDL_AudioDeviceID device = playingDevice();
    ASSERT_NE(device, 0u);
    {
        FileSizeCap cap(sizeOf(captured) + 8192);  // the device takes two more buffers at most
        ASSERT_TRUE(stopsGrowing(captured));
        ASSERT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED) << "SDL still has the device";
        // The duel loop goes on as ever meanwhile.
        for (int pass = 0; pass < 10000; ++pass) sound::Bgm(st, sound.media(), sound::BgmKeepLooping);
    }
    std::filesystem::remove(captured);  // a working device from here on

    pumpFor(sound, clock, 400ms, false);
    EXPECT_FALSE(std::filesystem::exists(captured)) << "taken for lost before half a second";
    pumpFor(sound, clock, 200ms, false);
    ASSERT_TRUE(sound.device()->isOpen()) << "no working device was opened";
    sound::Bgm(st, sound.media(), sound::BgmKeepLooping);  // the next pass of the duel loop
    EXPECT_TRUE(st.bgmOn);
    EXPECT_TRUE(Mix_PlayingMusic()) << "the tune did not come back";
    EXPECT_TRUE(growsTo(captured, 44100)) << "the match is not heard again";
    sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
    EXPECT_TRUE(Mix_Playing(0));
    sound::Bgm(st, sound.media(), sound::BgmStop);
}

TEST_F(LostDevice, OnTheTitleALostDeviceIsClosedAndTheNextSoundOpensAWorkingOne) {
    test::TempDir out;
    const std::string captured = out.file("audio.raw");
    test::ScopedEnv disk("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv file("SDL_DISKAUDIOFILE", captured.c_str());
    sound::GameSound sound(exeDir());
    ASSERT_TRUE(sound.hasDevice());
    test::TestClock clock(*sound.device());

    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, sound.media(), sound::BgmStart);
    ASSERT_TRUE(st.bgmOn);
    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");
    for (int i = 0; i < 100 && sizeOf(captured) < 44100; ++i) std::this_thread::sleep_for(20ms);
    ASSERT_GE(sizeOf(captured), 44100u) << "the tune never started sounding";
    const SDL_AudioDeviceID device = playingDevice();
    ASSERT_NE(device, 0u);

    {
        FileSizeCap cap(sizeOf(captured) + 8192);  // the device takes two more buffers at most
        ASSERT_TRUE(stopsGrowing(captured));
        ASSERT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED) << "SDL still has the device";
        // The duel loop, strikes and the end of the match go on as ever.
        for (int pass = 0; pass < 10000; ++pass) sound::Bgm(st, sound.media(), sound::BgmKeepLooping);
        sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
        EXPECT_TRUE(st.bgmOn);
        sound::Bgm(st, sound.media(), sound::BgmStop);
        EXPECT_FALSE(st.bgmOn);
        sound::Bgm(st, sound.media(), sound::BgmStart);  // the next match
        sound::Bgm(st, sound.media(), sound::BgmKeepLooping);
        sound::Bgm(st, sound.media(), sound::BgmStop);
        EXPECT_FALSE(st.bgmOn);
        sound::PlayWav(sound.effects(), exeDir(), "don.WAV");  // never mixed: it sounds for ever
        pumpFor(sound, clock, 600ms, true);  // the title
        EXPECT_FALSE(test::deviceOpen()) << "the lost device is still held open";
    }

    std::filesystem::remove(captured);
    sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
    sound.device()->settle();
    ASSERT_TRUE(test::deviceOpen());
    EXPECT_TRUE(Mix_Playing(0));
    const std::uint64_t from = sound.device()->framesMixed();
    for (int i = 0; i < 200 && sound.device()->framesMixed() < from + 4096; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_GE(sound.device()->framesMixed(), from + 4096) << "the device did not come back";
}

}  // namespace
