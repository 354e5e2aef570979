/*
 * Unit tests for server::RoomTable driven by explicit time points, so expiry is checked without
 * any real waiting. Each test joins peers under room codes on a table with a ten-minute limit,
 * then checks the outcome of each join, who is paired with whom, what leave returns and which lone
 * waiters expire.
 */
#include <gtest/gtest.h>

#include "server/RoomTable.h"

namespace {

using server::Clock;
using server::RoomTable;
using namespace std::chrono_literals;

class RoomTableTest : public ::testing::Test {
protected:
    // Taken once per test, so every join and expire call is an offset from the same base.
    Clock::time_point t0 = Clock::now();
    RoomTable table{10min};
};

TEST_F(RoomTableTest, FirstTwoArePairedAndAThirdIsRefused) {
    EXPECT_EQ(table.join("AAAAAAAAAAAA", 1, t0).outcome, RoomTable::Outcome::Opened);
    EXPECT_EQ(table.waitingRooms(), 1u);
    EXPECT_FALSE(table.partnerOf(1));
    const auto second = table.join("AAAAAAAAAAAA", 2, t0);
    EXPECT_EQ(second.outcome, RoomTable::Outcome::Paired);
    EXPECT_EQ(second.partner, 1u);
    EXPECT_EQ(table.partnerOf(1), 2u);
    EXPECT_EQ(table.partnerOf(2), 1u);
    // A third join on a paired code is refused, and the checks below show the pair and the room
    // count are left as they were.
    EXPECT_EQ(table.join("AAAAAAAAAAAA", 3, t0).outcome, RoomTable::Outcome::Full);
    EXPECT_FALSE(table.leave(3));  // the refused one never joined
    EXPECT_EQ(table.partnerOf(1), 2u);
    EXPECT_EQ(table.rooms(), 1u);
    EXPECT_EQ(table.waitingRooms(), 0u);
}

TEST_F(RoomTableTest, EitherLeavingEndsTheRoomAndNamesThePartner) {
    for (const server::PeerId leaver : {1u, 2u}) {
        RoomTable rooms(10min);
        rooms.join("BBBBBBBBBBBB", 1, t0);
        rooms.join("BBBBBBBBBBBB", 2, t0);
        // 3 - leaver maps 1 to 2 and 2 to 1, so leave must return the other peer whichever of the
        // two leaves.
        EXPECT_EQ(rooms.leave(leaver), 3 - leaver);
        EXPECT_FALSE(rooms.leave(3 - leaver));  // already out
        EXPECT_EQ(rooms.rooms(), 0u);
        // The code is free again: a new room opens under it.
        EXPECT_EQ(rooms.join("BBBBBBBBBBBB", 5, t0).outcome, RoomTable::Outcome::Opened);
    }
}

TEST_F(RoomTableTest, ALoneOpenerLeavingTellsNobody) {
    table.join("CCCCCCCCCCCC", 1, t0);
    // Leave returns no partner when the leaver was alone, and the waiting room goes with it.
    EXPECT_FALSE(table.leave(1));
    EXPECT_EQ(table.rooms(), 0u);
    EXPECT_EQ(table.waitingRooms(), 0u);
}

TEST_F(RoomTableTest, OnlyRoomsWaitingAlonePastTheLimitExpire) {
    table.join("DDDDDDDDDDDD", 1, t0);               // waits alone from t0
    table.join("EEEEEEEEEEEE", 2, t0 + 5min);        // waits alone from t0 + 5 min
    table.join("FFFFFFFFFFFF", 3, t0);               // paired: never expires
    table.join("FFFFFFFFFFFF", 4, t0 + 9min);
    // D waits from t0 under a 10 min limit, so nothing expires 1 ms before t0 + 10 min, and peer 1
    // expires at exactly that time. E has waited only 5 min by then, so it expires by t0 + 16 min
    // instead.
    EXPECT_TRUE(table.expire(t0 + 10min - 1ms).empty());
    EXPECT_EQ(table.expire(t0 + 10min), std::vector<server::PeerId>{1});
    EXPECT_FALSE(table.leave(1));  // gone already
    EXPECT_EQ(table.expire(t0 + 16min), std::vector<server::PeerId>{2});
    // F is paired, so no later time expires it.
    EXPECT_TRUE(table.expire(t0 + 1000min).empty());
    EXPECT_EQ(table.rooms(), 1u);
    EXPECT_EQ(table.partnerOf(3), 4u);
    EXPECT_EQ(table.waitingRooms(), 0u);
}

}  // namespace
