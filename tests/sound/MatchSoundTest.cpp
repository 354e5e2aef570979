// What the whole game sends to the tune's media layer and the effect player,
// with a tune that ends whenever the test says, on the scripted clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "gfx/Poses.h"
#include "platform/KeyCodes.h"
#include "support/GameHarness.h"

namespace {

using Commands = std::vector<std::string>;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Random draws that deal a position, open the shortest duel window, and let
// the level 1 computer wait or strike at once.
constexpr double xAt(int x) { return (x - 30 + 0.5) / 340.0; }
constexpr double yAt(int y) { return (y - 30 + 0.5) / 240.0; }
constexpr double kWindow250 = 0.0;
constexpr double kComputerWaits = 0.9;
constexpr double kComputerStrikes = 0.0;

struct Sent {
    std::int64_t tick;
    std::string command;
    std::string reply;
};

class MatchSound : public testing::Test {
protected:
    void SetUp() override {
        h.media.onCommand = [this](const std::string& command) {
            sent.push_back({h.platform.now(), command, {}});
            if (command == "play bgm notify") tuneEndsAt = kNever;
            if (onCommand) onCommand(command);
        };
        h.media.answer = [this](const std::string& command, std::string& reply) -> std::uint32_t {
            if (command == "status bgm mode") reply = h.platform.now() < tuneEndsAt ? "playing" : "stopped";
            sent.back().reply = reply;
            return 0;
        };
        auto recordFrame = h.platform.onPresent;
        h.platform.onPresent = [this, recordFrame](const platform::ScriptedPlatform::Present& p) {
            recordFrame(p);
            noticeFrame(h.frames.back());
        };
    }

    // Moves the title cursor to level 1 and confirms it.
    void chooseLevel1() {
        h.platform.keyDown(1050, platform::KEY_Q);
        h.platform.keyUp(1150, platform::KEY_Q);
        h.platform.keyDown(1250, platform::KEY_P);
        h.platform.keyUp(1400, platform::KEY_P);
    }
    void queueRoundTheComputerWaitsOut() {
        h.platform.queueRandom({xAt(100), yAt(100), xAt(300), yAt(250), kWindow250, kComputerWaits});
    }
    // The computer strikes at once and knocks player 1 from x 60 to the right edge.
    void queueRoundTheComputerWins() {
        h.platform.queueRandom({xAt(60), yAt(100), xAt(30), yAt(100), kWindow250, kComputerStrikes});
    }

    void noticeFrame(const test::Frame& frame) {
        const int face = h.st().face;
        const auto cells = frame.cells();
        const auto is = [&](const gfx::Playfield::Drawn& d, gfx::SheetCell c) { return d.sx == c.sx && d.sy == c.sy; };
        if (cells.size() == 2 && is(cells[0], gfx::pose::standing1(face)) && is(cells[1], gfx::pose::standing2(face))) {
            duelWindows.push_back(frame.tick);
            if (onDuelWindow) onDuelWindow(duelWindows.size() - 1);
        }
        for (const auto& cell : cells) {
            if (is(cell, gfx::pose::knocked1(face)) || is(cell, gfx::pose::knocked2(face))) {
                if (onKnockBack) onKnockBack();
                break;
            }
        }
        if (frame.hasText("2P Win") && onBanner) onBanner();
    }

    Commands commands() const {
        Commands out;
        for (const Sent& s : sent) out.push_back(s.command);
        return out;
    }
    Commands commandsOtherThanStatus() const {
        Commands out;
        for (const Sent& s : sent) {
            if (s.command != "status bgm mode") out.push_back(s.command);
        }
        return out;
    }
    // Index of the first command sent at or after `tick`.
    std::size_t firstSentFrom(std::int64_t tick) const {
        std::size_t i = 0;
        while (i < sent.size() && sent[i].tick < tick) ++i;
        return i;
    }

    test::GameHarness h;
    std::vector<Sent> sent;
    std::int64_t tuneEndsAt = kNever;
    std::vector<std::int64_t> duelWindows;  // tick of each duel window's opening frame
    std::function<void(const std::string&)> onCommand;
    std::function<void(std::size_t)> onDuelWindow;
    std::function<void()> onKnockBack;
    std::function<void()> onBanner;
};

TEST_F(MatchSound, AWholeGameStartsLoopsAndStopsTheTuneOnlyWhereItShould) {
    chooseLevel1();
    queueRoundTheComputerWaitsOut();
    queueRoundTheComputerWins();
    queueRoundTheComputerWaitsOut();
    for (int i = 0; i < 6; ++i) queueRoundTheComputerWins();  // 7 hits of 15 end the match

    std::vector<std::int64_t> ends;
    const auto endTuneIn = [&](std::int64_t ms) {
        tuneEndsAt = h.platform.now() + ms;
        ends.push_back(tuneEndsAt);
    };
    onDuelWindow = [&](std::size_t n) {
        if (n == 0) endTuneIn(100);  // in the middle of the first duel window
    };
    onKnockBack = [&] {
        if (ends.size() == 1) endTuneIn(5);  // early in the first knock-back
    };
    onBanner = [&] { endTuneIn(100); };
    onCommand = [&](const std::string& command) {
        if (command == "close bgm") h.platform.close(h.platform.now() + 50);
    };
    h.runUntilExit();

    ASSERT_EQ(ends.size(), 3u);
    ASSERT_EQ(duelWindows.size(), 9u);
    EXPECT_EQ(commandsOtherThanStatus(),
              (Commands{"open data1.mid alias bgm", "play bgm notify",  // the match is chosen
                        "seek bgm to start", "play bgm notify",         // ended in a duel window
                        "seek bgm to start", "play bgm notify",         // ended in a knock-back
                        "stop bgm", "close bgm"}));                     // ended in the banner; next title

    // Status queries come only from the two duel windows that ran their loop;
    // the ones the computer ended at once sent none.
    for (const Sent& s : sent) {
        if (s.command != "status bgm mode") continue;
        const bool inFirst = s.tick > duelWindows[0] && s.tick < duelWindows[1];
        const bool inThird = s.tick > duelWindows[2] && s.tick < duelWindows[3];
        EXPECT_TRUE(inFirst || inThird) << "status at " << s.tick;
    }

    // Ended in a duel window: restarted on the next pass of its loop.
    std::size_t i = firstSentFrom(ends[0]);
    EXPECT_EQ(sent[i].command, "status bgm mode");
    EXPECT_EQ(sent[i].reply, "stopped");
    EXPECT_EQ(sent[i + 1].command, "seek bgm to start");
    EXPECT_LT(sent[i + 1].tick, duelWindows[1]);

    // Ended in a knock-back: silent through it, the tableau and the next
    // round, then restarted on the first pass of the next looping window.
    i = firstSentFrom(ends[1]);
    EXPECT_GE(sent[i].tick, duelWindows[2]);
    EXPECT_EQ(sent[i].reply, "stopped");
    EXPECT_EQ(sent[i + 1].command, "seek bgm to start");
    EXPECT_EQ(firstSentFrom(duelWindows[2]), i);

    // Ended in the banner: nothing until the next title stops and closes it.
    i = firstSentFrom(ends[2]);
    EXPECT_EQ(sent[i].command, "stop bgm");

    Commands effects = {test::besideGame("koe.WAV")};
    effects.insert(effects.end(), 7, test::besideGame("don.WAV"));
    EXPECT_EQ(h.effects.played, effects);
}

TEST_F(MatchSound, ClosingTheWindowAtTheFirstTitleSendsNothing) {
    h.platform.close(1080);
    h.runUntilExit();
    EXPECT_TRUE(sent.empty());
}

TEST_F(MatchSound, ClosingTheWindowRightAfterTheChoiceStopsAndClosesTheTune) {
    chooseLevel1();
    onCommand = [&](const std::string& command) {
        if (command == "play bgm notify") h.platform.close(h.platform.now() + 10);
    };
    h.runUntilExit();
    EXPECT_TRUE(duelWindows.empty());
    EXPECT_EQ(commands(), (Commands{"open data1.mid alias bgm", "play bgm notify", "stop bgm", "close bgm"}));
}

TEST_F(MatchSound, ClosingTheWindowInADuelWindowStopsAndClosesTheTune) {
    chooseLevel1();
    queueRoundTheComputerWaitsOut();
    onDuelWindow = [&](std::size_t) { h.platform.close(h.platform.now() + 10); };
    h.runUntilExit();
    const Commands all = commands();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[all.size() - 3], "status bgm mode");
    EXPECT_EQ(Commands(all.end() - 2, all.end()), (Commands{"stop bgm", "close bgm"}));
}

}  // namespace
