// Closing the window in the middle of a knock-back or a victory banner: the
// tune is stopped and closed, the process ends inside the pump that took the
// close, and nothing of the interrupted step runs on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using platform::KEY_Q;
using test::Frame;
using test::GameHarness;
using test::Screen;

// A two-player match whose first round player 1 wins with a hit: player 2
// flies from x 200 to the right edge.
void hitFirstRound(GameHarness& h) {
    const auto start = h.chooseRow(0);
    h.queueDeal({150, 120, 200, 150});
    h.platform.keyDown(start, KEY_Q);
    h.platform.keyUp(start + 1, KEY_Q);
}

void expectEndedInsideThePumpWithTheTuneClosed(const GameHarness& h, std::int64_t closeTick, std::size_t frames) {
    EXPECT_EQ(h.frames.size(), frames) << "a frame was presented after the close";
    EXPECT_EQ(h.platform.now(), closeTick) << "the pump that took the close returned";
    ASSERT_GE(h.media.commands.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(h.media.commands.end() - 2, h.media.commands.end()),
              (std::vector<std::string>{"stop bgm", "close bgm"}));
    EXPECT_FALSE(h.game.state().bgmOn);
}

TEST(CloseMidMatch, DuringAKnockBackNothingMoreIsWalkedAndNoDamageIsCharged) {
    GameHarness h;
    hitFirstRound(h);
    std::int64_t closeTick = 0;
    std::size_t framesAtClose = 0;
    h.onFrame = [&](const Frame& f) {
        if (f.screen() == Screen::Judgement && f.state.x2 == 210) {  // the third step of the walk
            closeTick = f.tick;
            framesAtClose = h.frames.size();
            h.platform.close(f.tick);
        }
    };
    h.runUntilExit();

    ASSERT_NE(closeTick, 0);
    expectEndedInsideThePumpWithTheTuneClosed(h, closeTick, framesAtClose);
    EXPECT_EQ(h.st().x2, 210);
    EXPECT_EQ(h.st().life2, 100);  // the 15 would be charged only after the last step
}

TEST(CloseMidMatch, DuringAVictoryBannerTheTitleNeverComesBack) {
    GameHarness h;
    hitFirstRound(h);
    h.onFrame = [&](const Frame& f) {
        if (f.screen() == Screen::Duel) h.st().life2 = 15;  // this hit ends the match
        if (f.screen() == Screen::Banner) h.platform.close(f.tick + 1000);
    };
    h.runUntilExit();

    const int banner = h.findFrame(Screen::Banner);
    ASSERT_GE(banner, 0);
    EXPECT_EQ(h.frames[banner].textAt(180, 150), "1P Win");
    expectEndedInsideThePumpWithTheTuneClosed(h, h.frames[banner].tick + 1000, banner + 1u);
    EXPECT_EQ(h.st().life2, 0);
}

}  // namespace
