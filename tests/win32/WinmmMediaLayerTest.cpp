// The tune through the real winmm Media Control Interface (under Wine in
// the cross build's tests). The test program's folder holds data1.mid.

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <filesystem>
#include <string>

#include "game/GameState.h"
#include "platform/ExecutableDir.h"
#include "sound/Bgm.h"
#include "support/TempDir.h"
#include "systems/win32/SystemCodePagePath.h"
#include "systems/win32/WinmmMediaLayer.h"

namespace {

class WinmmMedia : public ::testing::Test {
protected:
    void TearDown() override { mciSendStringA("close all", nullptr, 0, nullptr); }

    std::uint32_t send(std::string_view command) { return media.sendString(command, nullptr, 0); }
    std::string mode() {
        char reply[80] = {};
        EXPECT_EQ(media.sendString("status bgm mode", reply, sizeof reply), 0u);
        return reply;
    }

    sound::WinmmMediaLayer media{platform::executableDir()};
};

TEST_F(WinmmMedia, OpensPlaysReportsPlayingAndClosesTheTune) {
    ASSERT_EQ(send("open data1.mid alias bgm"), 0u);
    EXPECT_EQ(mode(), "stopped");
    ASSERT_EQ(send("play bgm notify"), 0u);
    EXPECT_EQ(mode().substr(0, 7), "playing");
    EXPECT_TRUE(media.execute("seek bgm to start"));
    EXPECT_TRUE(media.execute("play bgm notify"));
    EXPECT_EQ(mode().substr(0, 7), "playing");
    EXPECT_TRUE(media.execute("stop bgm"));
    EXPECT_TRUE(media.execute("close bgm"));
    // Closed: the name is unknown again and free for the next open.
    char reply[80] = "x";
    EXPECT_NE(media.sendString("status bgm mode", reply, sizeof reply), 0u);
    EXPECT_STREQ(reply, "");
    EXPECT_EQ(send("open data1.mid alias bgm"), 0u);
}

TEST_F(WinmmMedia, TheGamesStartKeepLoopingAndStopDriveTheRealDevice) {
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, media, sound::BgmStart);
    ASSERT_TRUE(st.bgmOn);
    EXPECT_EQ(mode().substr(0, 7), "playing");
    sound::Bgm(st, media, sound::BgmKeepLooping);
    EXPECT_TRUE(st.bgmOn);
    sound::Bgm(st, media, sound::BgmStop);
    EXPECT_FALSE(st.bgmOn);
    EXPECT_NE(send("status bgm mode"), 0u);  // closed
}

TEST_F(WinmmMedia, ABareTuneNameIsFoundBesideTheProgramFromAnyWorkingFolder) {
    test::TempDir elsewhere;
    test::WorkingDirectory in(elsewhere.path());
    EXPECT_EQ(media.commandToSend("open data1.mid alias bgm"),
              "open \"" + platform::executableDir() + "\\data1.mid\" alias bgm");
    EXPECT_EQ(send("open data1.mid alias bgm"), 0u);
}

// The program's folder reaches the layer in the system code page, in its
// short form when the code page cannot spell it. (The tune has a name that
// winmm's own search would find nowhere else.)
TEST_F(WinmmMedia, ATuneBesideAProgramInAFolderWithAnAccentedOrJapaneseNameIsFound) {
    const std::filesystem::path tune = std::filesystem::absolute("data1.mid");
    test::TempDir temp, elsewhere;
    test::WorkingDirectory in(elsewhere.path());
    for (const wchar_t* name : {L"Caf\u00e9", L"\u30da\u30bf\u30ea"}) {  // Café, ペタリ
        const std::filesystem::path folder = temp.path() / name;
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(tune, folder / "beside.mid");
        const std::string exeDir = platform::systemCodePagePath(folder.wstring());
        ASSERT_FALSE(exeDir.empty());

        sound::WinmmMediaLayer beside{exeDir};
        EXPECT_EQ(beside.commandToSend("open beside.mid alias bgm"), "open \"" + exeDir + "\\beside.mid\" alias bgm");
        EXPECT_EQ(beside.sendString("open beside.mid alias bgm", nullptr, 0), 0u) << exeDir;
        beside.execute("close bgm");
    }
}

TEST_F(WinmmMedia, CommandsOtherThanOpeningAFoundTuneAreSentAsTheyAre) {
    for (const char* command : {"open data1.mid alias bgm", "open missing.mid alias bgm", "play bgm notify",
                                "status bgm mode", "seek bgm to start", "stop bgm", "close bgm", "nonsense"}) {
        EXPECT_EQ(media.commandToSend(command), command);  // data1.mid lies in the working folder
    }
}

// Wine has no MIDI output device here, so its sequencer never reaches the
// end of data1.mid; a WAV file as the tune (winmm's wave device, on the
// test's null sound device) does end.
TEST_F(WinmmMedia, ATuneThatHasPlayedToItsEndIsStartedAgainByKeepLooping) {
    ASSERT_GT(waveOutGetNumDevs(), 0u) << "no wave output device (ALSA_CONFIG_PATH not set by the test?)";
    game::GameState st;
    st.bgmFile = "koe.WAV";
    sound::Bgm(st, media, sound::BgmStart);
    ASSERT_TRUE(st.bgmOn);
    const ULONGLONG giveUp = GetTickCount64() + 10000;  // guards against a hang only
    while (mode() == "playing" && GetTickCount64() < giveUp) Sleep(20);
    ASSERT_EQ(mode(), "stopped");
    EXPECT_TRUE(st.bgmOn);  // ended, still on

    ::testing::internal::CaptureStderr();
    sound::Bgm(st, media, sound::BgmKeepLooping);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the rewind and the replay succeeded
    EXPECT_EQ(mode().substr(0, 7), "playing");
    sound::Bgm(st, media, sound::BgmStop);
    EXPECT_FALSE(st.bgmOn);
}

// (winmm itself searches further for a bare name, the program's folder among
// them, so the missing tune has a name found nowhere.)
TEST_F(WinmmMedia, AMissingTuneFailsToOpenAndLeavesTheNameFree) {
    test::TempDir elsewhere;
    test::WorkingDirectory in(elsewhere.path());
    sound::WinmmMediaLayer nowhere{""};
    EXPECT_EQ(nowhere.sendString("open missing-tune.mid alias bgm", nullptr, 0),
              static_cast<std::uint32_t>(MCIERR_FILE_NOT_FOUND));
    game::GameState st;
    st.bgmFile = "missing-tune.mid";
    sound::Bgm(st, nowhere, sound::BgmStart);
    EXPECT_FALSE(st.bgmOn);
    EXPECT_NE(nowhere.sendString("status bgm mode", nullptr, 0), 0u);
}

TEST_F(WinmmMedia, EachDistinctFailureOfAnExecutedCommandIsToldOnce) {
    ::testing::internal::CaptureStderr();
    for (int pass = 0; pass < 50; ++pass) {
        EXPECT_FALSE(media.execute("seek bgm to start"));
        EXPECT_FALSE(media.execute("play bgm notify"));
    }
    EXPECT_FALSE(media.execute("close bgm"));
    const std::string told = ::testing::internal::GetCapturedStderr();

    std::size_t lines = 0;
    for (char c : told) lines += c == '\n';
    EXPECT_EQ(lines, 3u) << told;
    EXPECT_NE(told.find("petaricons: media command \"seek bgm to start\" failed: "), std::string::npos) << told;
    EXPECT_NE(told.find("\"play bgm notify\" failed"), std::string::npos) << told;
    EXPECT_NE(told.find("\"close bgm\" failed"), std::string::npos) << told;
}

}  // namespace
