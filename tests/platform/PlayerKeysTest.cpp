// The held-by-any rule between the keyboard and the pads, and the pads'
// player slots.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/PlayerKeys.h"

namespace {

using platform::PadButtons;

class Log final : public platform::WindowEvents {
public:
    std::vector<std::string> seen;
    void Form_KeyDown(std::int16_t code, std::int16_t) override { seen.push_back("down " + std::string(1, char(code))); }
    void Form_KeyUp(std::int16_t code, std::int16_t) override { seen.push_back("up " + std::string(1, char(code))); }
    void Form_Unload(std::int16_t&) override {}
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};

using Seen = std::vector<std::string>;
constexpr PadButtons kStrike{true, false};
constexpr PadButtons kStart{false, true};
constexpr PadButtons kNone{};

struct PlayerKeysTest : ::testing::Test {
    Log game;
    platform::PlayerKeys keys;
};

TEST_F(PlayerKeysTest, PadsTakeTheSlotsInTheOrderTheyArriveAndStrikeForTheirPlayer) {
    keys.padAdded(7);
    keys.padAdded(3);
    keys.padAdded(9);
    EXPECT_EQ(keys.playerOf(7), 1);
    EXPECT_EQ(keys.playerOf(3), 2);
    EXPECT_EQ(keys.playerOf(9), 0);
    keys.padButtons(game, 7, kStrike);
    keys.padButtons(game, 3, kStrike);
    keys.padButtons(game, 9, kStrike);  // no slot: its buttons are nobody's
    EXPECT_EQ(game.take(), (Seen{"down Q", "down P"}));
    keys.padButtons(game, 7, kNone);
    keys.padButtons(game, 3, kNone);
    EXPECT_EQ(game.take(), (Seen{"up Q", "up P"}));
}

TEST_F(PlayerKeysTest, StartIsPOnEveryPadEvenOneWithoutASlot) {
    for (std::int64_t pad : {1, 2, 3}) keys.padAdded(pad);
    for (std::int64_t pad : {1, 2, 3}) {
        keys.padButtons(game, pad, kStart);
        keys.padButtons(game, pad, kNone);
        EXPECT_EQ(game.take(), (Seen{"down P", "up P"})) << "pad " << pad;
    }
}

TEST_F(PlayerKeysTest, AHeldButtonPressesAgainOnEveryPollAsAHeldKeyRepeats) {
    keys.padAdded(1);
    for (int poll = 0; poll < 3; ++poll) keys.padButtons(game, 1, kStrike);
    keys.padButtons(game, 1, kNone);
    keys.padButtons(game, 1, kNone);
    EXPECT_EQ(game.take(), (Seen{"down Q", "down Q", "down Q", "up Q"}));
}

TEST_F(PlayerKeysTest, AKeyIsReleasedOnlyWhenItsLastSourceLetsGo) {
    keys.padAdded(1);
    keys.padAdded(2);
    keys.keyDown(game, platform::KEY_Q, 0);
    keys.padButtons(game, 1, kStrike);
    keys.keyUp(game, platform::KEY_Q, 0);  // the pad still holds Q
    keys.padButtons(game, 1, kNone);
    EXPECT_EQ(game.take(), (Seen{"down Q", "down Q", "up Q"}));
    // P held by player 2's button and by Start on pad 1 at once.
    keys.padButtons(game, 2, kStrike);
    keys.padButtons(game, 1, kStart);
    keys.padButtons(game, 2, kNone);
    keys.padButtons(game, 1, kNone);
    EXPECT_EQ(game.take(), (Seen{"down P", "down P", "up P"}));
}

TEST_F(PlayerKeysTest, OtherKeysGoStraightThrough) {
    keys.padAdded(1);
    keys.padButtons(game, 1, kStrike);
    game.take();
    keys.keyDown(game, 'A', 0);
    keys.keyUp(game, 'A', 0);
    EXPECT_EQ(game.take(), (Seen{"down A", "up A"}));
}

TEST_F(PlayerKeysTest, UnpluggingReleasesWhatThePadHeldAndFreesItsSlotForTheNextPad) {
    keys.padAdded(10);
    keys.padAdded(20);
    keys.padButtons(game, 10, {true, true});
    game.take();
    keys.padRemoved(game, 10);
    EXPECT_EQ(game.take(), (Seen{"up Q", "up P"}));
    EXPECT_EQ(keys.playerOf(10), 0);
    keys.padAdded(30);  // the first free slot is player 1's
    EXPECT_EQ(keys.playerOf(30), 1);
    EXPECT_EQ(keys.playerOf(20), 2);
    keys.padButtons(game, 10, kStrike);  // gone: nothing
    EXPECT_TRUE(game.take().empty());
}

TEST_F(PlayerKeysTest, UnpluggingAPadLeavesAKeyTheKeyboardHolds) {
    keys.padAdded(1);
    keys.keyDown(game, platform::KEY_Q, 0);
    keys.padButtons(game, 1, kStrike);
    game.take();
    keys.padRemoved(game, 1);
    EXPECT_TRUE(game.take().empty());
    keys.keyUp(game, platform::KEY_Q, 0);
    EXPECT_EQ(game.take(), (Seen{"up Q"}));
}

// A touch is one more source of its half's key: the keyboard or a pad letting
// go leaves the key held while the touch holds it, and the other way round.
TEST_F(PlayerKeysTest, ATouchHoldsItsHalfsKeyBesideTheKeyboardAndThePads) {
    keys.padAdded(1);
    keys.touchHeld(game, 1, true);
    keys.keyDown(game, platform::KEY_Q, 0);
    keys.keyUp(game, platform::KEY_Q, 0);  // the touch still holds Q
    keys.padButtons(game, 1, kStrike);
    keys.touchHeld(game, 1, false);  // the pad still holds Q
    keys.padButtons(game, 1, kNone);
    EXPECT_EQ(game.take(), (Seen{"down Q", "down Q", "down Q", "up Q"}));
    keys.touchHeld(game, 2, true);
    keys.keyDown(game, platform::KEY_P, 0);
    keys.keyUp(game, platform::KEY_P, 0);
    keys.touchHeld(game, 2, false);
    EXPECT_EQ(game.take(), (Seen{"down P", "down P", "up P"}));
}

TEST_F(PlayerKeysTest, ALetGoWithoutATouchAndAHalfOfNobodyDoNothing) {
    keys.keyDown(game, platform::KEY_P, 0);
    game.take();
    keys.touchHeld(game, 2, false);  // the keyboard's P is not the touch's to let go
    keys.touchHeld(game, 0, true);
    keys.touchHeld(game, 3, true);
    EXPECT_TRUE(game.take().empty());
}

}  // namespace
