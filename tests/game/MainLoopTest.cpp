// Start-up and the rounds of the main loop, driven through the whole game.

#include <gtest/gtest.h>

#include "gfx/Poses.h"
#include "support/GameHarness.h"

namespace {

using platform::KEY_P;
using Kind = gfx::Playfield::Drawn::Kind;

// The title menu is left with P held from the start: its first pass (from
// tick 1000) ends at 1101 and confirms the two-player row; the pause after it
// (presented once more) ends at 1402, where the first round is dealt. So a
// match's first round is the game's third frame.
constexpr std::int64_t kFirstRound = 1402;

struct CellAt {
    int x, y, sx, sy;
    friend bool operator==(const CellAt&, const CellAt&) = default;
};

std::vector<CellAt> cellsOf(const test::Frame& frame) {
    std::vector<CellAt> out;
    for (const auto& d : frame.cells()) out.push_back({d.x, d.y, d.sx, d.sy});
    return out;
}

bool hasFullBars(const test::Frame& frame) {
    int bars = 0;
    for (const auto& d : frame.drawn) {
        if (d.kind != Kind::Box) continue;
        if (d.x == 0 && d.sx == 120) ++bars;
        if (d.x == 400 && d.sx == 280) ++bars;
    }
    return bars == 2;
}

class MainLoop : public ::testing::Test {
protected:
    void startTwoPlayerMatch() { h.platform.keyDown(1000, KEY_P); }
    test::GameHarness h;
};

TEST_F(MainLoop, StartUpSeedsOnceBuildsTheSheetAndShowsTheWindowBeforeTheFirstFrame) {
    bool shownAtFirstPresent = false;
    h.onFrame = [&](const auto&) {
        if (h.frames.size() == 1) shownAtFirstPresent = h.platform.shown();
    };
    h.platform.close(1050);
    h.runUntilExit();

    EXPECT_EQ(h.platform.seeds(), 1);
    EXPECT_TRUE(shownAtFirstPresent);
    EXPECT_TRUE(h.CHRr.permanent());
    // A mirrored cell holds its authored cell's marker, mirrored: (20, 30) -> (63 - 20, 30).
    EXPECT_EQ(h.CHRr.image().at(192 + 43, 30), h.CHRr.image().at(20, 30));
    EXPECT_EQ(h.st().life1, 100);
    EXPECT_EQ(h.st().life2, 100);
}

struct DealCase {
    double rx1, ry1, rx2, ry2;
    int x1, y1, x2, y2;
};

class Deal : public MainLoop, public ::testing::WithParamInterface<DealCase> {};

TEST_P(Deal, DrawsXThenYForEachPlayerAndTheWindowLengthLast) {
    const DealCase c = GetParam();
    startTwoPlayerMatch();
    h.platform.queueRandom({c.rx1, c.ry1, c.rx2, c.ry2, 0.0});
    h.platform.close(kFirstRound + 1);
    h.runUntilExit();

    EXPECT_EQ(h.platform.draws().size(), 5u);
    EXPECT_EQ(h.st().x1, c.x1);
    EXPECT_EQ(h.st().y1, c.y1);
    EXPECT_EQ(h.st().x2, c.x2);
    EXPECT_EQ(h.st().y2, c.y2);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Deal,
                         ::testing::Values(DealCase{0.0, 0.0, 0.0, 0.0, 30, 30, 30, 30},
                                           DealCase{0.99999, 0.99999, 0.99999, 0.99999, 369, 269, 369, 269},
                                           // floor, not rounding: 0.5 * 340 + 30 = 200, 0.4999 gives 199
                                           DealCase{0.5, 0.5, 0.4999, 0.4999, 200, 150, 199, 149},
                                           DealCase{0.25, 0.75, 0.75, 0.25, 115, 210, 285, 90}));

struct FacingCase {
    double rx1, rx2;
    int face;
};

class Facing : public MainLoop, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, PlayersAreDrawnStandingFromOppositeHalvesOfTheSheet) {
    const FacingCase c = GetParam();
    startTwoPlayerMatch();
    h.platform.queueRandom({c.rx1, 0.5, c.rx2, 0.5, 0.0});
    h.platform.close(kFirstRound + 1);
    h.runUntilExit();

    ASSERT_EQ(h.st().face, c.face);
    const test::Frame& opening = h.frames.back();
    EXPECT_TRUE(hasFullBars(opening));
    const auto p1 = gfx::pose::standing1(c.face);
    const auto p2 = gfx::pose::standing2(c.face);
    EXPECT_EQ(cellsOf(opening), (std::vector<CellAt>{{h.st().x1 - 32, 150 - 32, p1.sx, p1.sy},
                                                     {h.st().x2 - 32, 150 - 32, p2.sx, p2.sy}}));
}

INSTANTIATE_TEST_SUITE_P(LeftEqualRight, Facing,
                         ::testing::Values(FacingCase{0.1, 0.9, 0},     // x1 < x2: player 1 faces right
                                           FacingCase{0.5, 0.5, 192},   // x1 = x2 counts as player 1 on the right
                                           FacingCase{0.9, 0.1, 192}));

TEST_F(MainLoop, ARoundNobodyStrikesInShowsTheDealThenTheTableauThenDealsAgain) {
    startTwoPlayerMatch();
    // Round 1: window of floor(0.5 * 300) + 250 = 400 ms. Round 2 is dealt after it.
    h.platform.queueRandom({0.1, 0.1, 0.9, 0.9, 0.5, 0.3, 0.3, 0.6, 0.6, 0.0});
    h.onFrame = [&](const auto&) {
        if (h.frames.size() == 5) h.platform.close(h.platform.now());
    };
    h.runUntilExit();

    // Frames: the title twice, the dealt round, its tableau, the next deal.
    ASSERT_EQ(h.frames.size(), 5u);
    const test::Frame& deal = h.frames[2];
    const test::Frame& tableau = h.frames[3];
    const test::Frame& nextDeal = h.frames[4];

    EXPECT_EQ(deal.tick, kFirstRound);
    EXPECT_TRUE(hasFullBars(deal));
    EXPECT_EQ(deal.cells().size(), 2u);

    // The window ends at the first test past base + 400; the tableau is drawn
    // right away, from the same positions, in the end-of-round cells.
    EXPECT_EQ(tableau.tick, kFirstRound + 401);
    EXPECT_TRUE(hasFullBars(tableau));
    EXPECT_EQ(cellsOf(tableau), (std::vector<CellAt>{{64 - 32, 54 - 32, 128, 0}, {336 - 32, 246 - 32, 128, 192}}));

    // The tableau is held until 10 ms past its own base, then a new deal.
    EXPECT_EQ(nextDeal.tick, tableau.tick + 11);
    EXPECT_EQ(h.st().x1, 132);
    EXPECT_EQ(h.platform.draws().size(), 10u);
    EXPECT_EQ(h.st().life1, 100);
    EXPECT_EQ(h.st().life2, 100);
    EXPECT_EQ(h.effects.played, std::vector<std::string>{test::besideGame("koe.WAV")});  // no strike sound
}

TEST_F(MainLoop, PlayerOnesLifeIsTestedFirst) {
    startTwoPlayerMatch();
    h.platform.queueRandom({0.1, 0.1, 0.9, 0.9, 0.0});
    h.onFrame = [&](const auto&) {
        if (h.frames.size() == 3) {  // the deal: both lives run out before the judgement
            h.st().life1 = 0;
            h.st().life2 = -5;
        }
        if (h.frames.size() == 4) h.platform.close(h.platform.now());
    };
    h.runUntilExit();

    ASSERT_EQ(h.frames.size(), 4u);
    EXPECT_EQ(h.frames[3].textAt(180, 150), "2P Win");
}

TEST_F(MainLoop, AfterTheBannerTheTitleComesBackWithFullLives) {
    startTwoPlayerMatch();
    h.platform.queueRandom({0.1, 0.1, 0.9, 0.9, 0.0});
    std::int64_t bannerTick = 0;
    h.onFrame = [&](const auto&) {
        if (h.frames.size() == 3) h.st().life2 = 0;
        if (h.frames.size() == 4) bannerTick = h.frames[3].tick;
        if (h.frames.size() == 5) h.platform.close(h.platform.now());
    };
    h.runUntilExit();

    ASSERT_EQ(h.frames.size(), 5u);
    EXPECT_EQ(h.frames[3].textAt(180, 150), "1P Win");
    EXPECT_EQ(h.frames[3].drawn.size(), 1u);  // the banner alone: no bars, no fighters
    EXPECT_EQ(h.frames[4].tick, bannerTick + 2001);
    EXPECT_TRUE(h.frames[4].textAt(170, 180).has_value());  // the menu again
    EXPECT_EQ(h.st().life1, 100);
    EXPECT_EQ(h.st().life2, 100);
}

// The sound device may rest only on the title: the game says so from the
// title's entry until a match is chosen, and not from the confirm until the
// banner is over, on every pump the platform makes meanwhile. Only then may
// a frame's wait end late.
TEST_F(MainLoop, TheGameIsOnTheTitleOnlyFromItsEntryUntilAMatchIsChosen) {
    startTwoPlayerMatch();
    h.platform.queueRandom({0.1, 0.1, 0.9, 0.9, 0.0});
    struct Pump {
        std::size_t frames;  // presented before it
        std::size_t sounds;  // effects played before it
        bool idle;
        int restsPast;  // waits so far that slept past a frame's end
    };
    std::vector<Pump> pumps;
    h.platform.onPump = [&] {
        pumps.push_back({h.frames.size(), h.effects.played.size(), h.game.onIdleScreen(), h.platform.restsPast()});
    };
    h.onFrame = [&](const auto&) {
        if (h.frames.size() == 3) h.st().life2 = 0;  // the first judgement ends the match
        if (h.frames.size() == 5) h.platform.close(h.platform.now() + 50);
    };
    h.runUntilExit();

    ASSERT_EQ(h.frames.size(), 5u);
    ASSERT_EQ(h.frames[3].screen(), test::Screen::Banner);
    ASSERT_EQ(h.frames[4].screen(), test::Screen::Title);
    const auto inMatch = [](const Pump& pump) { return pump.sounds > 0 && pump.frames < 5; };  // confirm to banner
    for (const Pump& pump : pumps) {
        EXPECT_EQ(pump.idle, !inMatch(pump)) << "after " << pump.frames << " frames and " << pump.sounds << " sounds";
    }
    EXPECT_TRUE(pumps.front().idle);
    EXPECT_TRUE(pumps.back().idle);
    // The title's frames may end a little late, so the title sleeps past
    // their ends; every wait of the match stays exact.
    int restsInMatch = -1;
    for (const Pump& pump : pumps) {
        if (!inMatch(pump)) continue;
        if (restsInMatch < 0) restsInMatch = pump.restsPast;
        EXPECT_EQ(pump.restsPast, restsInMatch) << "after " << pump.frames << " frames";
    }
    EXPECT_GT(restsInMatch, 0);
    EXPECT_GT(pumps.back().restsPast, restsInMatch);
}

TEST_F(MainLoop, ClosingTheWindowEndsTheGameInsideThatPumpWithNothingMoreDrawn) {
    // During the first title wait: no tune has been chosen, so nothing is sent.
    h.platform.close(1040);
    int pumpsAtClose = 0;
    h.platform.onPump = [&] {
        if (h.platform.now() == 1040) pumpsAtClose = h.platform.pumps();
    };
    h.runUntilExit();

    EXPECT_EQ(h.platform.presents().size(), 1u);
    EXPECT_EQ(h.platform.pumps(), pumpsAtClose);
    EXPECT_EQ(h.platform.now(), 1040);
    EXPECT_TRUE(h.media.commands.empty());
}

}  // namespace
