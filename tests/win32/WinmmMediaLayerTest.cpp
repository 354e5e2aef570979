// The tune through the real winmm Media Control Interface (under Wine in
// the cross build's tests). The test program's folder holds data1.mid.

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

#include "game/GameState.h"
#include "sound/Bgm.h"
#include "support/TempDir.h"
#include "systems/win32/WinNotices.h"
#include "systems/win32/WinmmMediaLayer.h"

namespace {

// Keeps what the layer tells and would show, and shows no box.
struct RecordingNotices : sound::WinNotices {
    void tell(std::string_view line) override { lines.emplace_back(line); }
    void showBox(std::string_view text) override { boxes.emplace_back(text); }
    std::vector<std::string> lines, boxes;
};

std::string mciErrorText(MCIERROR code) {
    char text[MAXERRORLENGTH] = {};
    EXPECT_TRUE(mciGetErrorStringA(code, text, sizeof text)) << code;
    return text;
}

class WinmmMedia : public ::testing::Test {
protected:
    void TearDown() override { mciSendStringA("close all", nullptr, 0, nullptr); }

    std::uint32_t send(std::string_view command) { return media.sendString(command, nullptr, 0); }
    std::string mode() {
        char reply[80] = {};
        EXPECT_EQ(media.sendString("status bgm mode", reply, sizeof reply), 0u);
        return reply;
    }

    RecordingNotices notices;
    sound::WinmmMediaLayer media{notices};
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

// The text reaches winmm as the game writes it, and winmm finds the bare
// name beside the program by its own search.
TEST_F(WinmmMedia, TheOpenTextIsSentAsWrittenAndFindsTheTuneBesideTheProgramFromAnyFolder) {
    test::TempDir elsewhere;
    test::WorkingDirectory in(elsewhere.path());
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, media, sound::BgmStart);
    ASSERT_TRUE(st.bgmOn);
    char opened[MAX_PATH] = {};
    ASSERT_EQ(media.sendString("info bgm file", opened, sizeof opened), 0u);
    EXPECT_STREQ(opened, "data1.mid");
    sound::Bgm(st, media, sound::BgmStop);
    EXPECT_TRUE(notices.boxes.empty());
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

    sound::Bgm(st, media, sound::BgmKeepLooping);
    EXPECT_TRUE(notices.boxes.empty());  // the rewind and the replay succeeded
    EXPECT_EQ(mode().substr(0, 7), "playing");
    sound::Bgm(st, media, sound::BgmStop);
    EXPECT_FALSE(st.bgmOn);
}

// (winmm itself searches further for a bare name, the program's folder among
// them, so the missing tune has a name found nowhere.)
TEST_F(WinmmMedia, AMissingTuneFailsToOpenAndLeavesTheNameFree) {
    test::TempDir elsewhere;
    test::WorkingDirectory in(elsewhere.path());
    EXPECT_EQ(media.sendString("open missing-tune.mid alias bgm", nullptr, 0),
              static_cast<std::uint32_t>(MCIERR_FILE_NOT_FOUND));
    game::GameState st;
    st.bgmFile = "missing-tune.mid";
    sound::Bgm(st, media, sound::BgmStart);
    EXPECT_FALSE(st.bgmOn);
    EXPECT_NE(media.sendString("status bgm mode", nullptr, 0), 0u);
    EXPECT_TRUE(notices.boxes.empty());  // a missing tune is not shown
}

// A box per failure would stall a duel that retries on every pass, so each
// distinct failure is shown once, with winmm's own error text.
TEST_F(WinmmMedia, EachDistinctFailureOfAnExecutedCommandIsShownAndToldOnce) {
    notices.lines.clear();  // what the layer said when it was made
    for (int pass = 0; pass < 50; ++pass) {
        EXPECT_FALSE(media.execute("seek bgm to start"));
        EXPECT_FALSE(media.execute("play bgm notify"));
    }
    EXPECT_FALSE(media.execute("stop bgm"));
    EXPECT_FALSE(media.execute("close bgm"));
    EXPECT_FALSE(media.execute("close bgm"));

    std::vector<std::string> boxes, lines;
    for (const char* command : {"seek bgm to start", "play bgm notify", "stop bgm", "close bgm"}) {
        const std::string reason = mciErrorText(mciSendStringA(command, nullptr, 0, nullptr));
        boxes.push_back(reason);
        lines.push_back("media command \"" + std::string(command) + "\" failed: " + reason);
    }
    EXPECT_EQ(notices.boxes, boxes);
    EXPECT_EQ(notices.lines, lines);
}

// Wine has no MIDI output device here: that is told, with no box.
TEST(WinmmMediaLayer, NoMidiOutputDeviceIsToldWithoutABox) {
    ASSERT_EQ(midiOutGetNumDevs(), 0u) << "this case needs a system without a MIDI output device";
    RecordingNotices notices;
    sound::WinmmMediaLayer media{notices};
    EXPECT_EQ(notices.lines,
              std::vector<std::string>{"there is no MIDI output device, so the game runs without music"});
    EXPECT_TRUE(notices.boxes.empty());
}

}  // namespace
