// The tune's media layer on the real SDL2_mixer.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MixerFixture.h"
#include "sound/MediaError.h"
#include "support/TempDir.h"

namespace {

class MixerMediaLayer : public test::MixerTest {
protected:
    // Passes no reply buffer and a size of 0, so only the returned code counts: 0 on success. A
    // status query sent this way gets ReplyTooSmall, as RefusesWhatItCannotDo checks.
    std::uint32_t send(const std::string& command) { return sound.media().sendString(command, nullptr, 0); }
    // Returns whatever text the layer wrote into an 80-byte buffer. A nonzero code from the query
    // fails the test, but the buffer is still returned.
    std::string mode() {
        char reply[80];
        EXPECT_EQ(sound.media().sendString("status bgm mode", reply, sizeof reply), 0u);
        return reply;
    }
    // Polls the mode until it is `wanted` or a few seconds have passed.
    bool becomes(const std::string& wanted) {
        // Checks up to 300 times at 10 ms intervals, so it gives up after about 3 s.
        for (int i = 0; i < 300; ++i) {
            if (mode() == wanted) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Base-class members are built before derived members. So the MixerTest environment (the dummy
    // driver, no user soundfonts) is already set when this GameSound opens its device.
    sound::GameSound sound{exeDir()};
};

TEST_F(MixerMediaLayer, DrivesTheGamesTuneThroughEveryCommand) {
    ASSERT_TRUE(sound.hasDevice());
    // A freshly opened tune reports "stopped" until it is played.
    ASSERT_EQ(send("open " + besideTests("data1.mid") + " alias bgm"), 0u);
    EXPECT_EQ(mode(), "stopped");
    ASSERT_EQ(send("play bgm notify"), 0u);
    EXPECT_EQ(mode(), "playing");

    EXPECT_EQ(send("stop bgm"), 0u);
    EXPECT_EQ(mode(), "stopped");
    // A play after a stop resumes the same open tune; no reopen or rewind is needed.
    EXPECT_EQ(send("play bgm notify"), 0u);  // carries on
    EXPECT_EQ(mode(), "playing");

    // Rewinding also leaves the tune stopped, so it needs a play before it sounds again.
    EXPECT_EQ(send("seek bgm to start"), 0u);
    EXPECT_EQ(mode(), "stopped");
    EXPECT_EQ(send("play bgm notify"), 0u);
    EXPECT_EQ(mode(), "playing");

    EXPECT_EQ(send("stop bgm"), 0u);
    EXPECT_EQ(send("close bgm"), 0u);
    // After close, the alias names nothing, so even a status query gets NotOpen.
    EXPECT_EQ(send("status bgm mode"), sound::NotOpen);
    // The alias is free again, and a tune stopped before its close plays anew.
    ASSERT_EQ(send("open " + besideTests("data1.mid") + " alias bgm"), 0u);
    EXPECT_EQ(send("play bgm notify"), 0u);
    EXPECT_EQ(mode(), "playing");
}

TEST_F(MixerMediaLayer, RefusesWhatItCannotDo) {
    const std::string open = "open " + besideTests("data1.mid") + " alias bgm";
    // A missing file leaves the alias unopened, which the next two NotOpen replies show.
    EXPECT_EQ(send("open " + besideTests("nothing.mid") + " alias bgm"), sound::CannotOpenFile);
    EXPECT_EQ(send("play bgm notify"), sound::NotOpen);
    EXPECT_EQ(send("close bgm"), sound::NotOpen);
    ASSERT_EQ(send(open), 0u);
    // Only one tune may be open: the same alias twice gives AliasTaken, and any other alias gives
    // DeviceBusy.
    EXPECT_EQ(send(open), sound::AliasTaken);
    EXPECT_EQ(send("open " + besideTests("data1.mid") + " alias other"), sound::DeviceBusy);
    EXPECT_EQ(send("play other"), sound::NotOpen);
    // A trailing word other than "notify" is refused. A bare "play bgm" is accepted.
    EXPECT_EQ(send("play bgm loudly"), sound::UnknownCommand);

    // Seven bytes cannot hold "playing" and its terminator. On ReplyTooSmall the layer leaves an
    // empty string in the buffer.
    char tiny[7];  // "playing" needs 8
    EXPECT_EQ(send("play bgm"), 0u);
    EXPECT_EQ(sound.media().sendString("status bgm mode", tiny, sizeof tiny), sound::ReplyTooSmall);
    EXPECT_STREQ(tiny, "");
    EXPECT_EQ(send("status bgm mode"), sound::ReplyTooSmall);
}

// The short tune lasts 1/8 s, so it stops on its own within the 3 s that becomes() waits.
TEST_F(MixerMediaLayer, ATuneThatHasEndedIsStoppedUntilRewound) {
    test::TempDir dir;
    dir.write("short.mid", test::shortTune());
    ASSERT_EQ(send("open " + dir.file("short.mid") + " alias bgm"), 0u);
    ASSERT_EQ(send("play bgm notify"), 0u);
    EXPECT_EQ(mode(), "playing");
    ASSERT_TRUE(becomes("stopped"));
    EXPECT_EQ(send("play bgm notify"), 0u);  // at its end: nothing left to play
    EXPECT_EQ(mode(), "stopped");
    EXPECT_EQ(send("seek bgm to start"), 0u);
    EXPECT_EQ(send("play bgm notify"), 0u);
    EXPECT_EQ(mode(), "playing");
    EXPECT_TRUE(becomes("stopped"));
}

// Moves the process into an empty temporary directory, so the first bare name can only be found
// beside the test program.
TEST_F(MixerMediaLayer, FindsABareTuneNameInTheWorkingDirectoryFirstThenBesideTheProgram) {
    test::TempDir cwd;
    test::WorkingDirectory in(cwd.path());
    ASSERT_EQ(send("open data1.mid alias bgm"), 0u);  // the game's tune beside the test program
    EXPECT_EQ(send("play bgm"), 0u);
    EXPECT_EQ(send("close bgm"), 0u);

    // Now a file of the same name exists in the working directory, and it must win over the one
    // beside the program.
    cwd.write("data1.mid", test::shortTune());
    ASSERT_EQ(send("open data1.mid alias bgm"), 0u);
    EXPECT_EQ(send("play bgm"), 0u);
    EXPECT_TRUE(becomes("stopped"));  // the short one: the game's tune lasts half a minute
}

// execute() returns whether the command succeeded. Each failure prints exactly one line to stderr:
// the program name, the quoted command and the reason. Success prints nothing.
TEST_F(MixerMediaLayer, ExecuteTellsTheUserOfAFailureInOneLine) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sound.media().execute("stop bgm"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "petaricons: media command \"stop bgm\" failed: no tune is open under that name\n");

    ASSERT_EQ(send("open " + besideTests("data1.mid") + " alias bgm"), 0u);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sound.media().execute("stop bgm"));
    EXPECT_TRUE(sound.media().execute("close bgm"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A duel window runs hundreds of thousands of passes a second; a command
// that fails on each of them must not flood the terminal.
TEST_F(MixerMediaLayer, ACommandThatKeepsFailingIsToldOnceAndAnotherFailureStillIs) {
    // This runs 200000 failing calls, alternating between two commands. The expected output holds
    // each distinct failing command once, and a second failure of "close bgm" is not printed
    // again.
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < 100000; ++pass) {
        EXPECT_FALSE(sound.media().execute("seek bgm to start"));
        EXPECT_FALSE(sound.media().execute("play bgm notify"));
    }
    EXPECT_FALSE(sound.media().execute("close bgm"));
    EXPECT_FALSE(sound.media().execute("close bgm"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "petaricons: media command \"seek bgm to start\" failed: no tune is open under that name\n"
              "petaricons: media command \"play bgm notify\" failed: no tune is open under that name\n"
              "petaricons: media command \"close bgm\" failed: no tune is open under that name\n");
}

}  // namespace
