// The tune's three commands against a recording media layer.

#include <gtest/gtest.h>

#include "game/GameState.h"
#include "sound/Bgm.h"
#include "support/Recorders.h"

namespace {

using Commands = std::vector<std::string>;

// Commands are compared as whole strings, so a change in spacing or wording fails every test here.
const std::string kOpen = "open data1.mid alias bgm";
const std::string kPlay = "play bgm notify";
const std::string kStatus = "status bgm mode";

class BgmTest : public testing::Test {
protected:
    // Without a tune file, every command sends nothing, as the last test shows; so each test
    // starts with one set.
    void SetUp() override { st.bgmFile = "data1.mid"; }
    // 0 starts the tune, 1 stops it and 2 keeps it looping; any other value is ignored.
    void Bgm(std::int16_t command) { sound::Bgm(st, media, command); }
    // Answers `failing` with an error code, everything else with success.
    void fail(const std::string& failing) {
        // Only the command that matches `failing` exactly gets a nonzero code; every other command
        // succeeds, so the sequence after the failure is still recorded.
        media.answer = [failing](const std::string& command, std::string&) -> std::uint32_t {
            return command == failing ? 263 : 0;
        };
    }
    // Only the status query gets `reply` and `code`; every other command succeeds with an empty
    // reply.
    void replyToStatus(std::uint32_t code, std::string reply) {
        media.answer = [code, reply](const std::string& command, std::string& out) -> std::uint32_t {
            if (command != kStatus) return 0;
            out = reply;
            return code;
        };
    }

    game::GameState st;
    test::RecordingMedia media;
};

TEST_F(BgmTest, StartOpensTheFileUnderItsAliasThenPlaysIt) {
    Bgm(0);
    EXPECT_EQ(media.commands, (Commands{kOpen, kPlay}));
    EXPECT_TRUE(st.bgmOn);
}

TEST_F(BgmTest, FailedOpenSendsNothingMoreAndLeavesTheTuneOff) {
    fail(kOpen);
    st.bgmOn = true;  // start clears it before anything is sent
    Bgm(0);
    EXPECT_FALSE(st.bgmOn);
    Bgm(2);
    Bgm(1);
    EXPECT_EQ(media.commands, (Commands{kOpen}));
}

TEST_F(BgmTest, FailedPlayClosesTheDeviceAndLeavesTheTuneOff) {
    fail(kPlay);
    Bgm(0);
    EXPECT_EQ(media.commands, (Commands{kOpen, kPlay, "close bgm"}));
    EXPECT_FALSE(st.bgmOn);
}

TEST_F(BgmTest, StopStopsAndClosesEvenWhenBothFail) {
    Bgm(0);
    // From here every command fails. Stop still sends close after a failed stop and turns the tune
    // off, so the second stop sends nothing.
    media.executeSucceeds = false;
    Bgm(1);
    EXPECT_EQ(media.commands, (Commands{kOpen, kPlay, "stop bgm", "close bgm"}));
    EXPECT_FALSE(st.bgmOn);
    Bgm(1);
    EXPECT_EQ(media.commands.size(), 4u);
}

TEST_F(BgmTest, KeepLoopingRestartsOnlyWhenTheModeDoesNotBeginWithPlaying) {
    struct Case {
        std::string reply;
        bool restarts;
    };
    const Case cases[] = {
        {"playing", false},
        {"playing and more", false},  // only the first 7 characters count
        {"stopped", true},
        {"not ready", true},
        {"play", true},  // shorter than 7 never matches
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reply \"" + c.reply + "\"");
        // Each case starts with the tune on and an empty record, so one case's commands or state
        // cannot leak into the next.
        st.bgmOn = true;
        media.commands.clear();
        replyToStatus(0, c.reply);
        Bgm(2);
        // A restart is a seek to the start followed by the same play-with-notify that start sends.
        const Commands expected = c.restarts ? Commands{kStatus, "seek bgm to start", kPlay} : Commands{kStatus};
        EXPECT_EQ(media.commands, expected);
        EXPECT_TRUE(st.bgmOn);
    }
}

TEST_F(BgmTest, FailedStatusQueryRestartsNothing) {
    st.bgmOn = true;
    // A nonzero code means the reply is not acted on: "stopped" here restarts nothing.
    replyToStatus(263, "stopped");
    Bgm(2);
    EXPECT_EQ(media.commands, (Commands{kStatus}));
    EXPECT_TRUE(st.bgmOn);
}

TEST_F(BgmTest, KeepLoopingAndStopSendNothingWhileTheTuneIsOff) {
    Bgm(2);
    Bgm(1);
    EXPECT_TRUE(media.commands.empty());
}

TEST_F(BgmTest, NothingHappensWithoutATuneFileOrForOtherCommandValues) {
    // These are values outside 0 to 2, including both int16 extremes.
    const std::int16_t others[] = {3, 4, -1, 255, 32767, -32768};
    for (bool on : {false, true}) {
        st.bgmOn = on;
        for (std::int16_t command : others) Bgm(command);
        // With the file cleared, even the three real commands send nothing. The file is restored
        // before the next pass over `on`.
        st.bgmFile.clear();
        for (std::int16_t command : {0, 1, 2}) Bgm(command);
        st.bgmFile = "data1.mid";
        EXPECT_TRUE(media.commands.empty());
        EXPECT_EQ(st.bgmOn, on);
    }
}

}  // namespace
