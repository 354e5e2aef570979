// WAIT and the two key flags.

#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "support/GameHarness.h"

namespace {

using platform::KEY_P;
using platform::KEY_Q;

// Each test starts with the harness at tick 5000. A wait ends once the counter is strictly past
// baseTick plus its length, so the expected ticks below are base + length + 1.
class Pacing : public ::testing::Test {
protected:
    // Writes the game's baseTick directly, so the next WAIT measures its deadline from this tick
    // rather than from wherever the game last set it.
    void setBase(std::int64_t tick) { h.st().baseTick = tick; }
    std::int64_t now() const { return h.platform.now(); }
    test::GameHarness h{5000};
};

// Base 4900 plus 10 gives a deadline of 4910, already behind the counter at 5000, so the wait
// still presents and pumps once before returning.
TEST_F(Pacing, AWaitWhoseDeadlineHasPassedPresentsPumpsOnceAndReturns) {
    setBase(4900);
    h.game.WAIT(10);
    EXPECT_EQ(h.platform.presents().size(), 1u);
    EXPECT_EQ(h.platform.pumps(), 1);
}

TEST_F(Pacing, AWaitReturnsOnlyOnceTheCounterHasPassedBasePlusItsLength) {
    for (int length : {0, 1, 10, 100, 2000}) {
        setBase(now());
        const std::int64_t base = now();
        h.game.WAIT(length);
        EXPECT_EQ(now(), base + length + 1) << "WAIT " << length;
    }
}

// With 16 ms steps the counter is tested at 5000 and then 5016. 5016 is the first value past 5010,
// so the wait overshoots by 6 ms.
TEST_F(Pacing, ACoarseCounterEndsTheWaitAtTheFirstTestPastTheDeadline) {
    h.platform.setPumpStep(16);
    setBase(now());
    h.game.WAIT(10);
    EXPECT_EQ(now(), 5016);
}

// Each wait's deadline is the shared base plus its own length: 5000 + 3 + 1 = 5004 after the
// third. After a jump to 5014, the deadlines 5004 and 5005 have both passed, yet each wait still
// presents once.
TEST_F(Pacing, WaitsSharingOneBaseAddUpFromItAndABehindSequenceSkipsNoFrame) {
    setBase(now());
    h.game.WAIT(1);
    h.game.WAIT(2);
    h.game.WAIT(3);
    EXPECT_EQ(now(), 5004);

    h.platform.advance(10);  // drawing fell behind: the next two frames each get one pump
    const int pumps = h.platform.pumps();
    h.game.WAIT(4);
    h.game.WAIT(5);
    EXPECT_EQ(h.platform.pumps(), pumps + 2);
    EXPECT_EQ(h.platform.presents().size(), 5u);
}

// A flag reads -1 while held and 0 when released. Each event counts as taken when the pump after
// the one at its tick shows the changed flag.
TEST_F(Pacing, ALongWaitSleepsOnTheEventQueueYetTakesEachEventWhenItArrives) {
    setBase(now());
    h.platform.keyDown(5037, KEY_Q);
    h.platform.keyUp(5061, KEY_Q);
    std::vector<std::pair<std::int64_t, std::int16_t>> seen;
    h.platform.onPump = [&] { seen.emplace_back(now(), h.st().keyQ); };
    h.game.WAIT(100);

    EXPECT_LT(h.platform.pumps(), 10);  // not a pump per millisecond
    // Each event is taken by a pump at its own tick.
    bool pressTaken = false, releaseTaken = false;
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        if (seen[i].first == 5037 && seen[i + 1].second == -1) pressTaken = true;
        if (seen[i].first == 5061 && seen[i + 1].second == 0) releaseTaken = true;
    }
    EXPECT_TRUE(pressTaken);
    EXPECT_TRUE(releaseTaken);
    EXPECT_EQ(now(), 5101);
}

// The close at 5050 escapes WAIT as ProcessExit, so the counter stops at 5050 instead of reaching
// the deadline.
TEST_F(Pacing, ACloseRequestEndsTheGameInsideTheWait) {
    setBase(now());
    h.platform.close(5050);
    EXPECT_THROW(h.game.WAIT(100), platform::ProcessExit);
    EXPECT_EQ(now(), 5050);
}

struct KeyCase {
    const char* name;
    std::int16_t keyCode;
    std::int16_t shift;
    std::int16_t keyQ, keyP;  // after the press
};

class Keys : public Pacing, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, APressSetsOnlyItsOwnFlagAndTheReleaseClearsIt) {
    const KeyCase c = GetParam();
    h.game.Form_KeyDown(c.keyCode, c.shift);
    EXPECT_EQ(h.st().keyQ, c.keyQ);
    EXPECT_EQ(h.st().keyP, c.keyP);
    h.game.Form_KeyUp(c.keyCode, c.shift);
    EXPECT_EQ(h.st().keyQ, 0);
    EXPECT_EQ(h.st().keyP, 0);
}

// Modifier bits make no difference. A lowercase 'q' code sets nothing, since only codes equal to
// KEY_Q or KEY_P count.
constexpr std::int16_t kShift = 0x0001, kCaps = 0x2000;

INSTANTIATE_TEST_SUITE_P(
    PQAndOthers, Keys,
    ::testing::Values(KeyCase{"Q", KEY_Q, 0, -1, 0}, KeyCase{"ShiftQ", KEY_Q, kShift, -1, 0},
                      KeyCase{"CapsQ", KEY_Q, kCaps, -1, 0}, KeyCase{"P", KEY_P, 0, 0, -1},
                      KeyCase{"ShiftP", KEY_P, kShift, 0, -1}, KeyCase{"CapsP", KEY_P, kCaps, 0, -1},
                      KeyCase{"A", 'A', 0, 0, 0}, KeyCase{"Space", ' ', 0, 0, 0},
                      KeyCase{"LowercaseCodeIsNoKey", 'q', 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Releasing an unrelated key must not clear the P or Q flags.
TEST_F(Pacing, OtherKeysLeaveHeldFlagsAlone) {
    h.game.Form_KeyDown(KEY_Q, 0);
    h.game.Form_KeyDown(KEY_P, 0);
    h.game.Form_KeyDown('A', 0);
    h.game.Form_KeyUp('A', 0);
    EXPECT_EQ(h.st().keyQ, -1);
    EXPECT_EQ(h.st().keyP, -1);
}

// A press and release at the same tick are both handled in one pump, so P never reads as held. Q,
// never released, stays held through a 500 ms wait.
TEST_F(Pacing, APressReleasedWithinOnePumpIsNeverSeenAndAHeldKeyStaysHeldAcrossWaits) {
    h.platform.keyDown(5000, KEY_P);
    h.platform.keyUp(5000, KEY_P);
    h.platform.keyDown(5000, KEY_Q);
    setBase(now());
    h.game.WAIT(10);
    EXPECT_EQ(h.st().keyP, 0);
    EXPECT_EQ(h.st().keyQ, -1);

    setBase(now());
    h.game.WAIT(500);
    EXPECT_EQ(h.st().keyQ, -1);
}

}  // namespace
