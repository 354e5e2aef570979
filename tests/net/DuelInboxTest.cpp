/*
 * Checks the inbox that holds the lines and the end a duel link's network thread reports. Nothing
 * is handed to the game until deliver is called, and the end comes after the lines and only once.
 * awaitFirstWord blocks for a line, an end or a timeout, and a desktop link's awaitRoom turns a
 * failed join into a one-line DuelConnectError.
 */
#include <gtest/gtest.h>

#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/DesktopDuelLink.h"
#include "net/DuelInbox.h"
#include "net/ServerMessages.h"

namespace {

using namespace std::chrono_literals;

// Keeps every line and every close in the order they were handed over.
struct Recorder final : net::DuelLinkEvents {
    void duelLineReceived(std::string_view line) override { lines.emplace_back(line); }
    void duelLinkClosed(const net::LinkClose& how) override { closes.push_back(how); }
    std::vector<std::string> lines;
    std::vector<net::LinkClose> closes;
};

TEST(DuelInbox, HandsOverLinesInOrderThenTheFirstEndOnce) {
    int wakes = 0;
    net::DuelInbox inbox([&wakes] { ++wakes; });
    Recorder game;
    inbox.setEvents(&game);
    inbox.arrived("server paired 1");
    inbox.arrived("hello 1");
    inbox.ended({net::closePartnerLeft, "partner left"});
    inbox.ended({});  // a later end changes nothing
    // Four calls give three wakes, so not every call wakes the pump.
    EXPECT_EQ(wakes, 3);
    EXPECT_TRUE(game.lines.empty());  // nothing before the pump asks
    inbox.deliver();
    // A second deliver hands over nothing more: the end was given once.
    inbox.deliver();
    EXPECT_EQ(game.lines, (std::vector<std::string>{"server paired 1", "hello 1"}));
    ASSERT_EQ(game.closes.size(), 1u);
    EXPECT_EQ(game.closes[0].code, net::closePartnerLeft);
    EXPECT_EQ(game.closes[0].reason, "partner left");
}

TEST(DuelInbox, FirstWordFromAnotherThreadOrItsEndOrSilence) {
    net::DuelInbox inbox([] {});
    // The 20 ms sleep puts awaitFirstWord into its wait first, so another thread must wake it; the
    // line comes before the end, so the first word is a Message.
    std::thread network([&inbox] {
        std::this_thread::sleep_for(20ms);
        inbox.arrived("server waiting");
        inbox.ended({});
    });
    EXPECT_EQ(inbox.awaitFirstWord(5s), net::DuelInbox::FirstWord::Message);
    network.join();
    // The message waits for the pump all the same.
    Recorder game;
    inbox.setEvents(&game);
    inbox.deliver();
    EXPECT_EQ(game.lines, std::vector<std::string>{"server waiting"});

    net::DuelInbox turnedAway([] {});
    // An end with no line before it counts as Closed.
    turnedAway.ended({net::closeRoomFull, std::string(net::closeRoomFullReason)});
    EXPECT_EQ(turnedAway.awaitFirstWord(5s), net::DuelInbox::FirstWord::Closed);

    net::DuelInbox silent([] {});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(silent.awaitFirstWord(30ms), net::DuelInbox::FirstWord::Silence);
    // Silence is reported only after the whole timeout has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

// A desktop link with no network: the test plays its network thread.
struct BareLink final : net::DesktopDuelLink {
    // Only readRoomLink parses the address, with a wake that does nothing; send and close are
    // empty, so no connection is made and inbox() lets the test feed inbox_ directly.
    BareLink() : DesktopDuelLink(*net::readRoomLink("http://127.0.0.1:8080/").link, [] {}) {}
    void send(std::string_view) override {}
    void close() override {}
    net::DuelInbox& inbox() { return inbox_; }
};

TEST(DesktopDuelLink, AFullRoomOrASilentServerFailsToJoinInOneLine) {
    struct Case {
        std::optional<net::LinkClose> close;  // none: the server says nothing
        const char* says;
    };
    // A full room, an expired room, an end with no code, and no word at all; the last must name
    // the host and port read from the address.
    const Case cases[] = {
        {net::LinkClose{net::closeRoomFull, std::string(net::closeRoomFullReason)}, "the room is full"},
        {net::LinkClose{net::closeRoomExpired, std::string(net::closeRoomExpiredReason)}, "nobody joined in time"},
        {net::LinkClose{}, "closed the connection"},
        {std::nullopt, "no word from the duel server 127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        BareLink link;
        if (c.close) link.inbox().ended(*c.close);
        try {
            link.awaitRoom(20ms);
            ADD_FAILURE() << "joined";
        } catch (const net::DuelConnectError& e) {
            const std::string line = e.what();
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
            // The message must stay on one line.
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
    BareLink joined;
    // Any server line before the timeout counts as a join.
    joined.inbox().arrived("server waiting");
    EXPECT_NO_THROW(joined.awaitRoom(20ms));
}

}  // namespace
