// Setting up the sound: effects from the program's directory, and how the
// game carries on without a device, a soundfont or a sound file.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

#include "MixerFixture.h"
#include "game/GameState.h"
#include "sound/Bgm.h"
#include "sound/PlayWav.h"
#include "support/TempDir.h"
#include "systems/sdl/MixerEffectPlayer.h"

namespace {

using GameSoundTest = test::MixerTest;

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(GameSoundTest, EffectsComeFromTheProgramsDirectoryOneAtATimeAndLeaveTheTuneAlone) {
    sound::GameSound sound(exeDir());
    ASSERT_TRUE(sound.hasDevice());
    ASSERT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
    ASSERT_EQ(sound.media().sendString("play bgm notify", nullptr, 0), 0u);

    test::TempDir elsewhere;
    test::WorkingDirectory in(elsewhere.path());
    sound::PlayWav(sound.effects(), platform::executableDir(), "koe.WAV");
    ASSERT_TRUE(Mix_Playing(0));
    Mix_Chunk* koe = Mix_GetChunk(0);
    sound::PlayWav(sound.effects(), platform::executableDir(), "don.WAV");
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_NE(Mix_GetChunk(0), koe);  // the strike cut the shout
    EXPECT_EQ(Mix_AllocateChannels(-1), 1);

    char reply[80];
    EXPECT_EQ(sound.media().sendString("status bgm mode", reply, sizeof reply), 0u);
    EXPECT_STREQ(reply, "playing");
}

using test::deviceOpen;

// While nothing sounds (the title screen) the device is closed, so no audio
// thread runs; every sound opens it again, with the chosen soundfont.
TEST_F(GameSoundTest, TheDeviceRestsWhileNothingSoundsAndWakesForEachSound) {
    const std::string_view ours[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2"};
    sound::GameSound sound(exeDir(), ours);
    ASSERT_TRUE(sound.hasDevice());
    sound::MixerDevice& device = *sound.device();
    device.settle();
    EXPECT_FALSE(deviceOpen()) << "rests from the start";
    EXPECT_EQ(test::audioThreads(), 0);

    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");
    device.settle();  // the shout waits for the device to open, then sounds
    EXPECT_TRUE(deviceOpen());
    EXPECT_TRUE(Mix_Playing(0));
    for (int match = 0; match < 2; ++match) {
        ASSERT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u) << match;
        ASSERT_EQ(sound.media().sendString("play bgm notify", nullptr, 0), 0u);
        EXPECT_TRUE(Mix_PlayingMusic());
        EXPECT_STREQ(Mix_GetSoundFonts(), ours[0].data());
        sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
        Mix_HaltChannel(0);  // the strike has died away by the time the title comes back
        ASSERT_EQ(sound.media().sendString("stop bgm", nullptr, 0), 0u);
        ASSERT_EQ(sound.media().sendString("close bgm", nullptr, 0), 0u);
        test::quietPastTheGrace(sound);
        EXPECT_FALSE(deviceOpen()) << match;
        EXPECT_EQ(test::audioThreads(), 0) << match;
    }
}

TEST_F(GameSoundTest, AnOpenTuneOrASoundingEffectKeepsTheDeviceAwakePastTheGrace) {
    sound::GameSound sound(exeDir());
    sound::MixerDevice& device = *sound.device();
    ASSERT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
    test::quietPastTheGrace(sound);  // a tune that has ended still holds it: the duel loop restarts it
    ASSERT_TRUE(deviceOpen());

    const std::uint64_t checked = device.framesMixed();  // where the last check left the audio clock
    sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
    ASSERT_EQ(sound.media().sendString("close bgm", nullptr, 0), 0u);
    ASSERT_TRUE(test::mixesOnFrom(device, checked));  // the strike is being mixed
    test::TestClock clock(device);
    clock.pass(sound::MixerDevice::kGrace * 2);
    sound.upkeep(true);
    device.settle();
    EXPECT_TRUE(test::effectSounds(sound));
}

// A match holds the device from its confirm shout to its banner, tune or
// none, so no strike waits for a reopen; on the title it rests once nothing
// has sounded for the whole grace, and not before.
TEST_F(GameSoundTest, TheDeviceRestsOnlyOnTheTitleAndOnlyOnceTheGraceHasPassed) {
    using namespace std::chrono_literals;
    constexpr auto kGrace = 2000ms;  // the title's grace
    constexpr auto kCheckEvery = 100ms;  // how often the pump looks
    sound::GameSound sound(exeDir());
    sound::MixerDevice& device = *sound.device();
    test::TestClock clock(device);
    sound.upkeep(true);
    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");  // the confirm shout
    sound.upkeep(false);
    device.settle();
    Mix_HaltChannel(0);  // a match without its tune, and nobody strikes
    for (auto quiet = 0ms; quiet < kGrace * 3; quiet += 250ms) {
        ASSERT_TRUE(clock.passMixing(250ms));
        sound.upkeep(false);
        ASSERT_TRUE(device.isOpen()) << "rested " << quiet.count() << " ms into a quiet match";
    }

    sound.upkeep(true);  // the banner is over: the title
    ASSERT_TRUE(clock.passMixing(kGrace / 2));
    sound.upkeep(true);
    ASSERT_TRUE(clock.passMixing(kGrace / 2 - 1ms));
    sound.upkeep(true);
    EXPECT_TRUE(device.isOpen()) << "rested before the grace had passed";
    ASSERT_TRUE(clock.passMixing(kCheckEvery));
    sound.upkeep(true);
    device.settle();
    EXPECT_FALSE(device.isOpen()) << "still awake after the grace";
    EXPECT_FALSE(deviceOpen());
}

// An effect asked for after the opening thread has played what waited, but
// before that thread is done, is played when the game's thread takes the
// open in. The opening thread is held at that point by the test.
TEST_F(GameSoundTest, AnEffectAskedForInAnOpensLastMomentIsPlayedWhenTheOpenIsTakenIn) {
    sound::GameSound sound(exeDir());
    sound::MixerDevice& device = *sound.device();
    auto& effects = dynamic_cast<sound::MixerEffectPlayer&>(sound.effects());
    device.settle();
    ASSERT_FALSE(device.isOpen());
    const std::thread::id game = std::this_thread::get_id();
    std::latch waitedPlayed(1);
    std::latch goOn(1);
    device.onOpen([&] {
        effects.playWaiting();
        if (std::this_thread::get_id() == game) return;
        waitedPlayed.count_down();
        goOn.wait();
    });
    device.wake();  // as the tune does: nothing waits
    waitedPlayed.wait();
    sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
    EXPECT_FALSE(device.isOpen()) << "the open is not done yet";
    goOn.count_down();
    sound.upkeep(false);
    device.settle();
    ASSERT_TRUE(device.isOpen());
    EXPECT_TRUE(Mix_Playing(0)) << "the strike was left waiting";
    device.onOpen([&] { effects.playWaiting(); });
}

// A match that starts without its tune, for each way the tune or an effect
// can be missing, then back on the title: nothing sounds, so the device
// rests and no audio thread is left.
TEST_F(GameSoundTest, AfterAMatchWithoutATuneTheTitleHasTheDeviceResting) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string tune;          // data1.mid's bytes; none if empty
        const char* soundFont;     // forced on SDL_mixer, if any
        bool shout = true;         // koe.WAV lies beside the program
    };
    const Case cases[] = {
        {"no tune", "", nullptr},
        {"a damaged tune", "MThd\0\0\0\x06junk"s, nullptr},
        {"a tune the synthesiser refuses", test::shortTune(), "/nonexistent/broken.sf2"},
        {"no tune and no shout", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string folder = dir.path().string();
        std::filesystem::copy_file(besideTests("don.WAV"), dir.file("don.WAV"));
        if (c.shout) std::filesystem::copy_file(besideTests("koe.WAV"), dir.file("koe.WAV"));
        if (!c.tune.empty()) std::ofstream(dir.file("data1.mid"), std::ios::binary) << c.tune;
        test::WorkingDirectory in(dir.path());
        test::ScopedEnv fonts("SDL_SOUNDFONTS", c.soundFont);
        test::ScopedEnv force("SDL_FORCE_SOUNDFONTS", c.soundFont ? "1" : nullptr);
        testing::internal::CaptureStderr();
        {
            sound::GameSound sound(folder);
            sound::MixerDevice& device = *sound.device();
            game::GameState st;
            sound::PlayWav(sound.effects(), folder, "koe.WAV");
            st.bgmFile = "data1.mid";
            sound::Bgm(st, sound.media(), sound::BgmStop);
            sound::Bgm(st, sound.media(), sound::BgmStart);
            EXPECT_FALSE(st.bgmOn);
            sound::PlayWav(sound.effects(), folder, "don.WAV");
            device.settle();
            EXPECT_TRUE(deviceOpen());
            Mix_HaltChannel(0);  // the strike dies away
            sound::Bgm(st, sound.media(), sound::BgmStop);  // the title
            test::quietPastTheGrace(sound);
            EXPECT_FALSE(deviceOpen());
            EXPECT_EQ(test::audioThreads(), 0);
        }
        testing::internal::GetCapturedStderr();
    }
}

// The file is checked before the device is woken: a missing or refused
// effect on the title leaves it resting.
TEST_F(GameSoundTest, AnEffectThatCannotPlayLeavesARestingDeviceAlone) {
    test::TempDir dir;
    std::ofstream(dir.file("text.WAV")) << "not a sound";
    const std::string folder = dir.path().string();
    sound::GameSound sound(exeDir());
    sound::MixerDevice& device = *sound.device();
    device.settle();
    for (const char* name : {"missing.WAV", "text.WAV"}) {
        sound::PlayWav(sound.effects(), folder, name);
        device.settle();
        EXPECT_FALSE(deviceOpen()) << name;
        EXPECT_EQ(test::audioThreads(), 0) << name;
    }
}

// The effects were decoded for the rate the device first opened at; should
// it open at another one (here: the output is already open at that rate,
// and SDL_mixer shares it), they are decoded again rather than played at
// the wrong speed.
TEST_F(GameSoundTest, EffectsAreDecodedAgainWhenTheDeviceOpensAtAnotherRate) {
    sound::GameSound sound(exeDir());
    sound::MixerDevice& device = *sound.device();
    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");
    device.settle();
    ASSERT_TRUE(Mix_Playing(0));
    const int firstRate = device.rate();
    const double firstLength = Mix_GetChunk(0)->alen;
    Mix_HaltChannel(0);
    test::quietPastTheGrace(sound);
    ASSERT_FALSE(deviceOpen());

    const int otherRate = firstRate == 22050 ? 44100 : 22050;
    ASSERT_EQ(Mix_OpenAudioDevice(otherRate, AUDIO_S16SYS, 2, 1024, nullptr, 0), 0);
    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");
    device.settle();
    ASSERT_TRUE(Mix_Playing(0));
    EXPECT_EQ(device.rate(), otherRate);
    EXPECT_NEAR(Mix_GetChunk(0)->alen, firstLength * otherRate / firstRate, 16);
    Mix_HaltChannel(0);
    test::quietPastTheGrace(sound);
    Mix_CloseAudio();
}

TEST_F(GameSoundTest, AMissingEffectIsSilentAndUnreported) {
    sound::GameSound sound(exeDir());
    testing::internal::CaptureStderr();
    sound::PlayWav(sound.effects(), exeDir(), "missing.WAV");
    sound.device()->settle();
    EXPECT_FALSE(deviceOpen());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(GameSoundTest, WithoutAnAudioDeviceTheGameIsSilentAfterOneLine) {
    test::ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStderr();
    sound::GameSound sound(exeDir());
    sound.effects().play(besideTests("koe.WAV"));
    char reply[80] = "x";
    EXPECT_NE(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
    EXPECT_NE(sound.media().sendString("status bgm mode", reply, sizeof reply), 0u);
    EXPECT_STREQ(reply, "");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sound.hasDevice());
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_EQ(said.rfind("petaricons: no audio device", 0), 0u) << said;
}

TEST_F(GameSoundTest, OnAFreshMachineItFindsTheSoundFontOurSetUpInstalls) {
    const std::string_view fresh[] = {"/nonexistent/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    sound::GameSound sound(exeDir(), fresh);
    EXPECT_STREQ(Mix_GetSoundFonts(), "/usr/share/sounds/sf2/TimGM6mb.sf2");
    EXPECT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
}

TEST_F(GameSoundTest, AForcedUserSoundFontIsRespected) {
    test::ScopedEnv fonts("SDL_SOUNDFONTS", "/usr/share/sounds/sf2/TimGM6mb.sf2");
    test::ScopedEnv force("SDL_FORCE_SOUNDFONTS", "1");
    const std::string_view none[] = {"/nonexistent/a.sf2"};
    testing::internal::CaptureStderr();
    sound::GameSound sound(exeDir(), none);
    EXPECT_STREQ(Mix_GetSoundFonts(), "/usr/share/sounds/sf2/TimGM6mb.sf2");
    EXPECT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(GameSoundTest, ASoundFontThatCannotBeLoadedCostsTheMusicOnlyAndIsToldOnce) {
    test::ScopedEnv fonts("SDL_SOUNDFONTS", "/nonexistent/broken.sf2");
    test::ScopedEnv force("SDL_FORCE_SOUNDFONTS", "1");
    testing::internal::CaptureStderr();
    sound::GameSound sound(exeDir());
    for (int match = 0; match < 2; ++match) {
        EXPECT_NE(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
    }
    sound.effects().play(besideTests("don.WAV"));
    EXPECT_TRUE(Mix_Playing(0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 1) << said;
}

TEST_F(GameSoundTest, NoSoundFontAnywhereIsToldOnceWithWhatToInstall) {
    const std::string_view none[] = {"/nonexistent/a.sf2"};
    testing::internal::CaptureStderr();
    sound::GameSound sound(exeDir(), none);
    sound.media().sendString("open data1.mid alias bgm", nullptr, 0);
    sound.media().sendString("open data1.mid alias bgm", nullptr, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_NE(said.find("timgm6mb-soundfont"), std::string::npos) << said;
}

}  // namespace
