// Whatever lies beside the game in place of its sound files: a match goes
// on silent, nothing crashes, and no file costs more memory than a real one.

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "MixerFixture.h"
#include "sound/MediaError.h"
#include "sound/PlayWav.h"
#include "support/TempDir.h"

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using HostileFiles = test::MixerTest;

// Puts `what` in place of the sound file `name` in `folder`.
void place(const test::TempDir& folder, const std::string& name, const std::string& what, const std::string& real) {
    const std::string path = folder.file(name);
    if (what == "folder") {
        std::filesystem::create_directory(path);
    } else if (what == "empty") {
        folder.write(name, "");
    } else if (what == "huge") {  // the real file grown to 1 GiB, sparse: it takes no room on disk
        folder.write(name, bytesOf(real));
        std::filesystem::resize_file(path, 1ull << 30);
    }
}

TEST_F(HostileFiles, AFolderAnEmptyFileOrAHugeOneIsSilentAndCostsNoMemory) {
    test::TempDir cwd;
    test::WorkingDirectory in(cwd.path());
    for (const char* what : {"folder", "empty", "huge"}) {
        SCOPED_TRACE(what);
        test::TempDir folder;  // the program's folder, as the sound sees it
        for (const char* name : {"data1.mid", "koe.WAV", "don.WAV"}) place(folder, name, what, besideTests(name));
        sound::GameSound sound(folder.path().string());
        ASSERT_TRUE(sound.hasDevice());
        const long before = peakKilobytes();

        EXPECT_NE(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), 0u);
        sound::PlayWav(sound.effects(), folder.path().string(), "koe.WAV");
        EXPECT_FALSE(test::effectSounds(sound));
        sound::PlayWav(sound.effects(), folder.path().string(), "don.WAV");
        EXPECT_FALSE(test::effectSounds(sound));
        EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "the peak memory grew by more than 64 MiB";
    }
}

// The game's tune with its first track cut short in the middle of the
// tempo change: the file that once crashed the game when a match was chosen.
std::string tuneWithTempoCutShort(std::string tune) {
    const std::size_t tempo = tune.find("\xff\x51\x03");
    const std::size_t track = tune.find("MTrk") + 8;
    const std::size_t length = tempo + 4 - track;  // keeps one of the tempo's three bytes
    for (int i = 0; i < 4; ++i) tune[track - 4 + i] = static_cast<char>(length >> (24 - 8 * i));
    return tune;
}

TEST_F(HostileFiles, ADamagedOrForeignTuneLeavesTheMatchSilentAndIsToldOnce) {
    const std::pair<const char*, std::string> cases[] = {
        {"tempo change cut short", tuneWithTempoCutShort(bytesOf(besideTests("data1.mid")))},
        {"cut in half", bytesOf(besideTests("data1.mid")).substr(0, 3400)},
        {"not a tune", "RIFF and then some words"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::TempDir cwd;
        test::WorkingDirectory in(cwd.path());
        cwd.write("data1.mid", bytes);
        sound::GameSound sound(exeDir());
        testing::internal::CaptureStderr();
        EXPECT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), sound::CannotLoadTune);
        EXPECT_EQ(sound.media().sendString("open data1.mid alias bgm", nullptr, 0), sound::CannotLoadTune);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// The mixer, given a file of a kind it does not know, once kept the reader
// it had been told to close: every such effect leaked (with a file reader,
// an open file). The sanitizer build's leak check at exit shows it.
TEST_F(HostileFiles, AnEffectOfNoKnownKindIsSilentAndLeaksNothing) {
    test::TempDir folder;
    folder.write("don.WAV", std::string("\x1fIFFmt\xb4\x90\0\0", 10));
    sound::GameSound sound(folder.path().string());
    for (int strike = 0; strike < 3; ++strike) {
        sound::PlayWav(sound.effects(), folder.path().string(), "don.WAV");
        EXPECT_FALSE(test::effectSounds(sound));
    }
}

// A damaged effect whose data chunk claims 2 GiB had the mixer ask for all
// of it (found by fuzzing the effects).
TEST_F(HostileFiles, AnEffectClaimingGigabytesOfSoundIsSilentAndCostsNoMemory) {
    std::string don = bytesOf(besideTests("don.WAV"));
    const std::size_t data = don.find("data");
    ASSERT_NE(data, std::string::npos);
    don.replace(data + 4, 4, std::string("\x7c\x9e\x00\x8c", 4));  // 0x8c009e7c bytes
    test::TempDir folder;
    folder.write("don.WAV", don);
    sound::GameSound sound(folder.path().string());
    const long before = peakKilobytes();
    sound::PlayWav(sound.effects(), folder.path().string(), "don.WAV");
    EXPECT_FALSE(test::effectSounds(sound));
    EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "the peak memory grew by more than 64 MiB";
}

}  // namespace
