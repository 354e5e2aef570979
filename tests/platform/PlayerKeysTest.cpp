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

// With one player on the machine (a match over the network) every source
// holds P: the keyboard's Q and P, either half, any pad, slotted or not.
TEST_F(PlayerKeysTest, WithOnePlayerEverySourceHoldsP) {
    struct Case {
        const char* source;
        void (*press)(platform::PlayerKeys&, platform::WindowEvents&, bool);
    };
    const Case cases[] = {
        {"Q key", [](auto& k, auto& g, bool d) { d ? k.keyDown(g, platform::KEY_Q, 0) : k.keyUp(g, platform::KEY_Q, 0); }},
        {"P key", [](auto& k, auto& g, bool d) { d ? k.keyDown(g, platform::KEY_P, 0) : k.keyUp(g, platform::KEY_P, 0); }},
        {"left half", [](auto& k, auto& g, bool d) { k.touchHeld(g, 1, d); }},
        {"right half", [](auto& k, auto& g, bool d) { k.touchHeld(g, 2, d); }},
        {"first pad", [](auto& k, auto& g, bool d) { k.padButtons(g, 1, d ? kStrike : kNone); }},
        {"second pad", [](auto& k, auto& g, bool d) { k.padButtons(g, 2, d ? kStrike : kNone); }},
        {"third pad", [](auto& k, auto& g, bool d) { k.padButtons(g, 3, d ? kStrike : kNone); }},
    };
    for (const Case& c : cases) {
        Log game;
        platform::PlayerKeys keys;
        for (std::int64_t pad : {1, 2, 3}) keys.padAdded(pad);
        keys.setOnePlayer(game, true);
        c.press(keys, game, true);
        c.press(keys, game, false);
        EXPECT_EQ(game.take(), (Seen{"down P", "up P"})) << c.source;
    }
}

// Both halves held by one finger each: the first lift leaves P held.
TEST_F(PlayerKeysTest, WithOnePlayerPIsLetGoOnlyWhenItsLastSourceLetsGo) {
    keys.padAdded(1);
    keys.setOnePlayer(game, true);
    keys.touchHeld(game, 1, true);
    keys.touchHeld(game, 2, true);
    keys.keyDown(game, platform::KEY_Q, 0);
    keys.padButtons(game, 1, kStrike);
    keys.touchHeld(game, 1, false);
    keys.keyUp(game, platform::KEY_Q, 0);
    keys.padButtons(game, 1, kNone);
    EXPECT_EQ(game.take(), (Seen{"down P", "down P", "down P", "down P"}));
    keys.touchHeld(game, 2, false);
    EXPECT_EQ(game.take(), (Seen{"up P"}));
}

// Changing between one player and two lets go of everything held, and a
// source let go after the change finds nothing of its own to let go.
TEST_F(PlayerKeysTest, ChangingTheNumberOfPlayersLetsGoOfWhatWasHeld) {
    keys.padAdded(1);
    keys.setOnePlayer(game, true);
    keys.touchHeld(game, 1, true);
    keys.padButtons(game, 1, kStrike);
    game.take();
    keys.setOnePlayer(game, false);
    EXPECT_EQ(game.take(), (Seen{"up P"}));
    keys.touchHeld(game, 1, false);
    keys.keyDown(game, platform::KEY_P, 0);
    keys.keyUp(game, platform::KEY_P, 0);  // nothing else holds P now
    keys.padButtons(game, 1, kStrike);     // still down: the first pad's Q again
    EXPECT_EQ(game.take(), (Seen{"down P", "up P", "down Q"}));
    keys.setOnePlayer(game, false);  // no change, nothing let go
    EXPECT_TRUE(game.take().empty());
}

}  // namespace
