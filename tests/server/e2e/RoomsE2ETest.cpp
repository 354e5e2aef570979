// The real server with real WebSocket clients on 127.0.0.1: pairing, the
// relay, a full room, a leaver, a lone waiter, pings and SIGTERM.

#include <gtest/gtest.h>

#include "Clients.h"
#include "ServerProcess.h"
#include "net/ServerMessages.h"

namespace {

using e2e::Player;
using e2e::ServerProcess;
using namespace std::chrono_literals;

const std::string room = "/duel/0123456789AB";

TEST(Rooms, TheFirstTwoArePairedAndRelayVerbatimInOrderAndAThirdIsRefused) {
    ServerProcess server({"--max-messages-per-second", "100000"});
    EXPECT_EQ(server.announcement(), "petaricons-server: serving http://127.0.0.1:" + std::to_string(server.port()) + "/\n");
    Player opener(server.port(), room);
    ASSERT_TRUE(opener.open());
    EXPECT_EQ(opener.read(), net::serverWaiting);
    Player joiner(server.port(), "/duel/0123456789ab");  // the same room in lower case
    ASSERT_TRUE(joiner.open());
    EXPECT_EQ(opener.read(), net::serverPairedAsPlayer1);
    EXPECT_EQ(joiner.read(), net::serverPairedAsPlayer2);

    Player third(server.port(), room);
    ASSERT_TRUE(third.open());
    EXPECT_EQ(third.readUntilClosed(), net::closeRoomFull);
    EXPECT_EQ(third.closeReason(), net::closeRoomFullReason);

    // Both ways at once, with odd texts among them, all in order.
    const std::vector<std::string> odd = {"", " ", "server partner left?", "{\"json\":true}", "\xe2\x98\x83",
                                          std::string(1019, 'x')};  // 1,024 bytes with the longest prefix
    const int count = 500;
    for (int i = 0; i < count; ++i) {
        opener.send("o" + std::to_string(i) + odd[i % odd.size()]);
        joiner.send("j" + std::to_string(i) + odd[(i + 1) % odd.size()]);
    }
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(joiner.read(), "o" + std::to_string(i) + odd[i % odd.size()]);
        ASSERT_EQ(opener.read(), "j" + std::to_string(i) + odd[(i + 1) % odd.size()]);
    }
    const auto metrics = e2e::scrapeMetrics(server.port());
    EXPECT_EQ(metrics.at("petaricons_messages_relayed_total"), 2 * count);
    EXPECT_EQ(metrics.at(e2e::refusals("room_full")), 1);
    EXPECT_EQ(metrics.at("petaricons_rooms"), 1);
    EXPECT_GT(metrics.at("petaricons_relay_seconds_count"), 0);
    EXPECT_GT(metrics.at("petaricons_handshake_seconds_count"), 2);
    // The log tells of the room but never of what was said.
    const std::string log = server.log();
    EXPECT_NE(log.find("room 0123… paired"), std::string::npos) << log;
    EXPECT_EQ(log.find("o499"), std::string::npos);
    EXPECT_EQ(log.find("0123456789AB"), std::string::npos);
}

TEST(Rooms, ALeaversPartnerIsToldThenClosed) {
    for (const bool openerLeaves : {true, false}) {
        ServerProcess server;
        Player opener(server.port(), room);
        EXPECT_EQ(opener.read(), net::serverWaiting);
        Player joiner(server.port(), room);
        EXPECT_EQ(opener.read(), net::serverPairedAsPlayer1);
        EXPECT_EQ(joiner.read(), net::serverPairedAsPlayer2);
        Player& leaver = openerLeaves ? opener : joiner;
        Player& stayer = openerLeaves ? joiner : opener;
        leaver.send("bye");
        leaver.close();
        EXPECT_EQ(stayer.read(), "bye");  // what was sent before leaving still arrives
        EXPECT_EQ(stayer.read(), net::serverPartnerLeft);
        EXPECT_EQ(stayer.readUntilClosed(), net::closePartnerLeft);
        // The room is over: its code opens a new one.
        Player next(server.port(), room);
        EXPECT_EQ(next.read(), net::serverWaiting);
    }
}

TEST(Rooms, ALoneWaitersRoomEndsAfterTheWaitLimit) {
    ServerProcess server({"--room-wait", "0.4"});
    const auto start = std::chrono::steady_clock::now();
    Player opener(server.port(), room);
    EXPECT_EQ(opener.read(), net::serverWaiting);
    EXPECT_EQ(opener.readUntilClosed(3000ms), net::closeRoomExpired);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 400ms);
    EXPECT_LT(waited, 2000ms);
    EXPECT_EQ(e2e::scrapeMetrics(server.port()).at("petaricons_rooms_expired_total"), 1);
    // A paired room does not expire.
    Player a(server.port(), room), b(server.port(), room);
    EXPECT_EQ(a.read(), net::serverWaiting);
    EXPECT_EQ(a.read(), net::serverPairedAsPlayer1);
    std::this_thread::sleep_for(1000ms);
    b.send("still here");
    EXPECT_EQ(a.read(), "still here");
}

TEST(Rooms, PingsKeepAnsweringPlayersAndCloseSilentOnes) {
    // Pings every 0.1 s; a player is closed after 20 unanswered, so the
    // partner below may leave its pings for a second.
    ServerProcess server({"--ping-interval", "0.1", "--missed-pongs", "20"});
    Player answering(server.port(), room);
    Player partner(server.port(), room);
    Player silent(server.port(), "/duel/ZZZZZZZZZZZZ");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(answering.open() && partner.open() && silent.open());
    EXPECT_EQ(answering.read(), net::serverWaiting);
    EXPECT_EQ(answering.read(), net::serverPairedAsPlayer1);
    // A read in progress answers pings; the silent player reads nothing.
    std::thread later([&] {
        std::this_thread::sleep_for(1000ms);
        partner.send("after a second");
    });
    EXPECT_EQ(answering.read(3000ms), "after a second");
    later.join();
    EXPECT_GE(answering.pings(), 5);
    // The silent player has not read for 2.5 s: the server gave up on it
    // after 20 pings, so what it finds is the pings and then the close.
    std::this_thread::sleep_until(start + 2500ms);
    EXPECT_EQ(silent.read(), net::serverWaiting);
    EXPECT_EQ(silent.readUntilClosed(), net::closeNoPong);
    EXPECT_EQ(silent.closeReason(), net::closeNoPongReason);
    EXPECT_GE(silent.pings(), 15);
    EXPECT_LE(silent.pings(), 21);
}

TEST(Rooms, SigtermClosesEveryoneAsGoingAwayAndExitsWithin2Seconds) {
    ServerProcess server;
    Player a(server.port(), room), b(server.port(), room);
    ASSERT_TRUE(a.open() && b.open());
    EXPECT_EQ(b.read(), net::serverPairedAsPlayer2);
    e2e::RawClient idle(server.port());  // an HTTP connection half-way through its request
    idle.send("GET / HTTP/1.1\r\n");
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.terminate(2000ms), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_EQ(a.readUntilClosed(), static_cast<int>(boost::beast::websocket::close_code::going_away));
    EXPECT_EQ(b.readUntilClosed(), static_cast<int>(boost::beast::websocket::close_code::going_away));
    idle.receiveAll(1000ms);
    EXPECT_TRUE(idle.closedByServer());
}

}  // namespace
