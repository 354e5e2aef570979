// A hostile peer in a real server's room beside the real game on the Linux
// link: whatever it sends, the game tells its player why the match ended,
// leaves the room and goes back to its title menu, never crashing.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Clients.h"
#include "LiveDuel.h"
#include "ServerProcess.h"
#include "net/ServerMessages.h"

namespace {

using namespace std::chrono_literals;

struct Case {
    const char* name;
    std::vector<std::string> lines;  // sent after the pairing, in order
    const char* shown;               // what the game's screen then says
};

const char* const kBadMessage = "The other player sent a bad message";

// Far more lines at once than the server lets a player send.
std::vector<std::string> flood() {
    std::vector<std::string> lines{"hello 1"};
    lines.resize(300, "again");
    return lines;
}

const Case kCases[] = {
    {"malformed", {"hello 1", std::string("strike 1\0 9", 11)}, kBadMessage},
    {"garbage", {"hello 1", "\xef\xbb\xbf" "duel!"}, kBadMessage},
    {"wrong_round", {"hello 1", "strike 7 1000"}, kBadMessage},
    {"outside_the_window", {"hello 1", "strike 1 9000000"}, kBadMessage},
    {"report_twice", {"hello 1", "silent 1", "silent 1"}, kBadMessage},
    {"report_before_greeting", {"strike 1 1000"}, kBadMessage},
    // Longer than any line of ours, but within what the server relays.
    {"oversized", {"hello 1", "strike 1 " + std::string(900, '7')}, kBadMessage},
    {"other_version", {"hello 2"}, "The other player has another version"},
    // Beyond what the server relays: the server ends the peer, and the game
    // hears that its partner left.
    {"beyond_the_server_limit", {"hello 1", std::string(5000, 'x')}, "The other player left"},
    {"flood", flood(), "The other player left"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class HostilePeer : public testing::TestWithParam<Case> {};

TEST_P(HostilePeer, TheGameShowsWhyAndReturnsToItsTitle) {
    const Case& c = GetParam();
    e2e::ServerProcess server;
    const std::string code = net::newRoomCode();
    e2e::LiveSide game(server.port(), code, 1, [](int) { return 200; });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    game.stopWhen = [&game, deadline] {
        const auto& frames = game.harness().frames;
        return (!frames.empty() && frames.back().screen() == test::Screen::Title) ||
               std::chrono::steady_clock::now() > deadline;
    };
    e2e::Player peer(server.port(), "/duel/" + code);
    ASSERT_TRUE(peer.open());
    std::thread running([&game] { game.run(); });

    EXPECT_EQ(peer.read(), net::serverPairedAsPlayer2);
    EXPECT_EQ(peer.read(), "hello 1");
    for (const std::string& line : c.lines) {
        if (!peer.trySend(line)) break;  // the server may have ended it already
    }
    std::vector<std::string> heard;
    while (auto line = peer.read(10s)) heard.push_back(*line);
    running.join();

    const auto& frames = game.harness().frames;
    std::int64_t shownAt = -1, titleAt = -1;
    for (const test::Frame& f : frames) {
        if (shownAt < 0 && f.hasText(c.shown)) shownAt = f.tick;
        if (titleAt < 0 && f.screen() == test::Screen::Title) titleAt = f.tick;
    }
    ASSERT_GE(shownAt, 0) << "the screen never said: " << c.shown;
    ASSERT_GE(titleAt, 0) << "the game never returned to its title";
    EXPECT_GE(titleAt - shownAt, 2000);
    EXPECT_LE(titleAt - shownAt, 2200);
    // The game left the room, and the server said so to whoever stayed.
    if (std::string_view(c.shown) == kBadMessage || c.lines.front() == "hello 2") {
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), net::serverPartnerLeft);
        EXPECT_EQ(peer.closeCode(), net::closePartnerLeft);
    }
    EXPECT_TRUE(server.running());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostilePeer, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
