// The audio device goes away in the middle of a match: SDL's disk driver
// writes the sound to a file until the file may grow no more, which SDL
// takes for a lost device. The match goes on, silent; once the tune is
// closed the lost device rests like a quiet one, whatever the mixer thinks
// still plays, and the next sound opens a working one.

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

using LostDevice = test::MixerTest;

TEST_F(LostDevice, TheMatchPlaysOnSilentWhenTheAudioDeviceGoesAwayMidTune) {
    test::TempDir out;
    const std::string captured = out.file("audio.raw");
    test::ScopedEnv disk("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv file("SDL_DISKAUDIOFILE", captured.c_str());
    sound::GameSound sound(exeDir());
    ASSERT_TRUE(sound.hasDevice());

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
        test::quietPastTheGrace(*sound.device());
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
