// The duel window: who strikes first, the computer's three levels, and what
// the window leaves in the strike and key flags.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using platform::KEY_P;
using platform::KEY_Q;
using test::Frame;
using test::GameHarness;
using test::Screen;

// Counts plays of the strike sound, don.WAV beside the game, over the whole run.
int strikeSounds(const GameHarness& h) {
    return static_cast<int>(std::count(h.effects.played.begin(), h.effects.played.end(), test::besideGame("don.WAV")));
}

// Counts the game's status queries on the tune; the tests compare this with the number of window
// passes and elapsed milliseconds.
int tuneChecks(const GameHarness& h) {
    return static_cast<int>(std::count(h.media.commands.begin(), h.media.commands.end(), "status bgm mode"));
}

// Each queued 0.0 wins whatever chance the computer draws it for.
void queueZeros(GameHarness& h, int count) {
    for (int i = 0; i < count; ++i) h.platform.queueRandom({0.0});
}

// The first round's duel window and the frame that ends it.
struct FirstWindow {
    const Frame& open;
    const Frame& after;
    // Event pumps between the frame that opens the window and the frame that ends it, which is the
    // number of passes the window loop made.
    int passes() const { return after.pumps - open.pumps; }
};

// The EXPECTs report a missing window; at() then throws, which gtest records as a failure of the
// test.
FirstWindow firstWindow(const GameHarness& h) {
    const int open = h.findFrame(Screen::Duel);
    EXPECT_GE(open, 0);
    EXPECT_LT(open + 1, static_cast<int>(h.frames.size()));
    return {h.frames.at(open), h.frames.at(open + 1)};
}

// Closing at the first tableau keeps the run to a single round.
void closeAtFirstTableau(GameHarness& h) {
    h.onFrame = [&h](const Frame& f) {
        if (f.screen() == Screen::Tableau) h.platform.close(f.tick);
    };
}

// Level 2 draws its chance only while |dx| < 120 and |dy| < 90: 119 and 89 draw, 120 and 90 do
// not, on either side.
TEST(DuelWindow, LevelTwoDrawsItsChanceOnlyWithinRange) {
    struct Case {
        int dx, dy;
        bool drawn;
    };
    for (const Case c : {Case{119, 0, true}, {120, 0, false}, {0, 89, true}, {0, 90, false}, {-119, -89, true},
                         {-120, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        GameHarness h;
        const auto start = h.chooseRow(2);
        h.queueDeal({200, 150, 200 + c.dx, 150 + c.dy});
        // 0.9 loses the chance, so there is no strike and no sound in any case.
        h.platform.queueRandom({0.9});  // a lost chance, if it is drawn
        h.platform.close(start + 100);
        h.runUntilExit();

        // A drawn chance is one draw beyond the five taken before the window, so six draws instead
        // of five.
        EXPECT_EQ(h.platform.draws().size(), c.drawn ? 6u : 5u);
        EXPECT_EQ(strikeSounds(h), 0);
    }
}

// Level 3 strikes only while |dx| < 100 and |dy| < 80; out of range it never strikes, however many
// passes the window runs.
TEST(DuelWindow, LevelThreeStrikesOnlyWithinRangeHoweverLongTheWindow) {
    struct Case {
        int dx, dy;
        bool strikes;
    };
    for (const Case c : {Case{99, 0, true}, {100, 0, false}, {0, 79, true}, {0, 80, false}, {-99, -79, true},
                         {-100, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        GameHarness h;
        const auto start = h.chooseRow(3);
        h.queueDeal({200, 150, 200 + c.dx, 150 + c.dy});
        queueZeros(h, 200);  // every chance won
        h.platform.close(start + 150);
        h.runUntilExit();

        if (c.strikes) {
            // Two draws won at 0.0 (one in five hundred, then one in three), and the strike ends
            // the window.
            EXPECT_EQ(h.platform.draws().size(), 5u + 2u);
            EXPECT_EQ(strikeSounds(h), 1);
        } else {
            // One draw per pass and a pass every millisecond: the loop never sleeps.
            EXPECT_EQ(h.platform.draws().size(), 5u + 150u);
            EXPECT_EQ(strikeSounds(h), 0);
        }
    }
}

TEST(DuelWindow, LevelThreeDrawsOneInFiveHundredThenOneInThreeOncePerPass) {
    GameHarness h;
    h.chooseRow(3);
    h.queueDeal({200, 150, 250, 170});
    h.platform.queueRandom({
        0.002,  // pass 1: floor(1.0) is 1, lost
        0.0019, // pass 2: won ...
        0.34,   // ... but one in 3 lost
        0.0,    // pass 3: won
        0.33,   // and won: the computer strikes
    });
    closeAtFirstTableau(h);
    h.runUntilExit();

    const auto window = firstWindow(h);
    // The lost draws each end a pass, so the strike comes on the third.
    EXPECT_EQ(window.passes(), 3);
    // act2 of 1 marks player 2, the computer here, as the striker.
    EXPECT_EQ(window.after.state.act2, 1);
    std::vector<double> taken;
    // Draws 5 to 9 are the five queued chances, taken in order, none skipped or repeated.
    for (std::size_t i = 5; i < 10; ++i) taken.push_back(h.platform.draws().at(i).value);
    EXPECT_EQ(taken, (std::vector<double>{0.002, 0.0019, 0.34, 0.0, 0.33}));
}

// Keys pressed during the first round's tableau are held when the second
// round's window opens; the first round is one where nobody strikes.
TEST(DuelWindow, OutcomesLeaveTheFlagsAsTheyShould) {
    struct Case {
        const char* name;
        int mode;
        bool holdQ, holdP;
        std::vector<double> chances;
        int act1, act2, keyQ, keyP;
        int passes;  // event pumps before the window ends; -1: any
    };
    // In two-player mode the striker's held key is cleared to 0 while the other held key stays -1.
    // Levels 1 and 2 decide before the first pass (0 passes) and level 3 inside it (1 pass). Level
    // 1 wins at 0.19 and loses at 0.2; level 2 wins at 0.33 and loses at 0.34. A lost chance
    // leaves both act flags at 0 and the held keys as they were.
    const Case cases[] = {
        {"player 1 before player 2", 0, true, true, {}, 1, 0, 0, -1, 1},
        {"player 2", 0, false, true, {}, 0, 1, 0, 0, 1},
        {"level 1 at once, Q held", 1, true, false, {0.19}, 0, 1, -1, 0, 0},
        {"level 2 at once, both held", 2, true, true, {0.33}, 0, 1, -1, -1, 0},
        {"level 3 in the loop, P held", 3, false, true, {0.0, 0.0}, 0, 1, 0, -1, 1},
        {"level 1 lost, P held", 1, false, true, {0.2}, 0, 0, 0, -1, -1},
        {"level 2 lost, P held", 2, false, true, {0.34}, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        h.chooseRow(c.mode);
        // This far apart, the first round's window ends with nobody striking.
        h.queueDeal({30, 30, 369, 269});  // out of every range
        // Level 1 takes a draw here even out of range; 0.9 loses it, so the first round stays
        // without a strike.
        if (c.mode == 1) h.platform.queueRandom({0.9});
        int tableaus = 0;
        h.onFrame = [&](const Frame& f) {
            if (f.screen() != Screen::Tableau) return;
            // The second tableau comes after the second round's window has been recorded, so the
            // run can end there.
            if (++tableaus == 2) {
                h.platform.close(f.tick);
                return;
            }
            if (c.holdQ) h.platform.keyDown(f.tick, KEY_Q);
            if (c.holdP) h.platform.keyDown(f.tick, KEY_P);
            h.queueDeal({100, 100, 150, 120});
            for (double r : c.chances) h.platform.queueRandom({r});
        };
        h.runUntilExit();

        // The second round's window: the first Duel frame after the first tableau.
        const int open = h.findFrame(Screen::Duel, h.findFrame(Screen::Tableau));
        ASSERT_GE(open, 0);
        const Frame& before = h.frames.at(open);
        const Frame& after = h.frames.at(open + 1);
        // A held key shows as -1 when the window opens.
        EXPECT_EQ(before.state.keyQ, c.holdQ ? -1 : 0);
        EXPECT_EQ(before.state.keyP, c.holdP ? -1 : 0);
        EXPECT_EQ(after.state.act1, c.act1);
        EXPECT_EQ(after.state.act2, c.act2);
        EXPECT_EQ(after.state.keyQ, c.keyQ);
        EXPECT_EQ(after.state.keyP, c.keyP);
        if (c.passes >= 0) {
            EXPECT_EQ(after.pumps - before.pumps, c.passes);
        }
    }
}

TEST(DuelWindow, AWindowOverOnEntryStillMakesOneFullPass) {
    for (const bool holdQ : {true, false}) {
        SCOPED_TRACE(holdQ ? "Q held" : "no key");
        GameHarness h;
        const auto start = h.chooseRow(0);
        h.queueDeal({100, 100, 300, 100});
        if (holdQ) h.platform.keyDown(start, KEY_Q);
        h.onFrame = [&h](const Frame& f) {
            // Moving the clock 1000 ms at the Duel frame puts the window's end behind it before
            // the first pass.
            if (f.screen() == Screen::Duel) h.platform.advance(1000);  // the window ran out before it opened
            if (f.screen() == Screen::Tableau) h.platform.close(f.tick);
        };
        h.runUntilExit();

        const auto window = firstWindow(h);
        EXPECT_EQ(window.passes(), 1);
        // That single pass still looks after the tune once.
        EXPECT_EQ(tuneChecks(h), 1);
        EXPECT_EQ(window.after.state.act1, holdQ ? 1 : 0);
        // With Q struck the judgement follows; with no key the round goes straight to the tableau.
        EXPECT_EQ(window.after.screen(), holdQ ? Screen::Judgement : Screen::Tableau);
    }
}

TEST(DuelWindow, NobodyStrikingEndsAtTheFirstTestPastTheWindowAndJudgesNothing) {
    GameHarness h;
    const auto start = h.chooseRow(0);
    // The fifth value gives a 300 ms window, as the tick at its end shows; the players are close,
    // but no key is pressed.
    h.queueDeal({100, 100, 120, 110, 300});
    closeAtFirstTableau(h);
    h.runUntilExit();

    const auto window = firstWindow(h);
    EXPECT_EQ(window.open.tick, start);
    // No judgement frame, sound or wait: the tableau follows at once.
    EXPECT_EQ(window.after.screen(), Screen::Tableau);
    // The window ends at start + 301, the first test of the clock past the 300 ms window.
    EXPECT_EQ(window.after.tick, start + 300 + 1);
    EXPECT_EQ(strikeSounds(h), 0);
    EXPECT_EQ(window.after.state.life1, 100);
    EXPECT_EQ(window.after.state.life2, 100);
    // Without a strike nobody is knocked back, so both positions stay as dealt.
    EXPECT_EQ(window.after.state.x1, 100);
    EXPECT_EQ(window.after.state.x2, 120);
    // Resting between passes still keeps the tune looked after every few ms.
    EXPECT_GE(tuneChecks(h), 300 / 5);
}

}  // namespace
