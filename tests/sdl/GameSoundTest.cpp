// Setting up the sound: effects from the program's directory, and how the
// game carries on without a device, a soundfont or a sound file.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "MixerFixture.h"
#include "sound/PlayWav.h"
#include "support/TempDir.h"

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

bool deviceOpen() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

// While nothing sounds (the title screen) the device is closed, so no audio
// thread runs; every sound opens it again, with the chosen soundfont.
TEST_F(GameSoundTest, TheDeviceRestsWhileNothingSoundsAndWakesForEachSound) {
    const std::string_view ours[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2"};
    sound::GameSound sound(exeDir(), ours);
    ASSERT_TRUE(sound.hasDevice());
    EXPECT_FALSE(deviceOpen()) << "rests from the start";

    sound::PlayWav(sound.effects(), exeDir(), "koe.WAV");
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
        EXPECT_FALSE(deviceOpen()) << match;
    }
}

TEST_F(GameSoundTest, ATuneClosedWhileAnEffectStillSoundsLeavesTheDeviceOpen) {
    sound::GameSound sound(exeDir());
    ASSERT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
    sound::PlayWav(sound.effects(), exeDir(), "don.WAV");
    ASSERT_EQ(sound.media().sendString("close bgm", nullptr, 0), 0u);
    EXPECT_TRUE(deviceOpen());
    EXPECT_TRUE(Mix_Playing(0));
}

TEST_F(GameSoundTest, AMissingEffectIsSilentAndUnreported) {
    sound::GameSound sound(exeDir());
    testing::internal::CaptureStderr();
    sound::PlayWav(sound.effects(), exeDir(), "missing.WAV");
    EXPECT_FALSE(Mix_Playing(0));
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
