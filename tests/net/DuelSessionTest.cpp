/*
 * Checks the session that runs one duel over a link. It registers itself for the link's events and
 * sends its hello once the server pairs it. It is ready for a match only after both greetings, or
 * after both sides ask for another. Each strike report is checked against the round it names, and
 * the session ends at the first wrong or closing event, closing the link. RecordingLink stands in
 * for the link and keeps what was sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/DuelSession.h"
#include "net/ServerMessages.h"

namespace {

// Keeps the events pointer, each line sent and whether close was called.
struct RecordingLink final : net::DuelLink {
    void setEvents(net::DuelLinkEvents* e) override { events = e; }
    void send(std::string_view line) override { sent.emplace_back(line); }
    void close() override { closed = true; }
    net::DuelLinkEvents* events = nullptr;
    std::vector<std::string> sent;
    bool closed = false;
};

// A session of player 2, greeted, with its first match begun.
struct Greeted {
    RecordingLink link;
    net::DuelSession session{link, "0123456789AB"};
    // Pairing, then the other's greeting, then startMatch: the order a round needs before
    // beginRound.
    Greeted() {
        session.duelLineReceived("server paired 2");
        session.duelLineReceived("hello 1");
        session.startMatch();
    }
};

TEST(DuelSession, PairsGreetsAndSeedsBothSidesAlike) {
    RecordingLink link;
    net::DuelSession session(link, "0123456789AB");
    EXPECT_EQ(link.events, &session);
    session.duelLineReceived("server waiting");
    EXPECT_FALSE(session.readyForMatch());
    session.duelLineReceived("server paired 1");
    EXPECT_EQ(session.localPlayer(), 1);
    // The hello goes out as soon as the pairing arrives, before the other side's hello.
    EXPECT_EQ(link.sent, std::vector<std::string>{"hello 1"});
    EXPECT_FALSE(session.readyForMatch());  // not before the other's greeting
    session.duelLineReceived("hello 1");
    EXPECT_TRUE(session.readyForMatch());
    EXPECT_EQ(session.startMatch(), net::matchSeed("0123456789AB", 1));
    // The seed changes with either argument, as these two checks show.
    EXPECT_NE(net::matchSeed("0123456789AB", 1), net::matchSeed("0123456789AB", 2));
    EXPECT_NE(net::matchSeed("0123456789AB", 1), net::matchSeed("0123456789AC", 1));
    // Another match only once both asked.
    EXPECT_FALSE(session.readyForMatch());
    session.askAgain();
    session.askAgain();  // sent once
    EXPECT_FALSE(session.readyForMatch());
    session.duelLineReceived("again");
    EXPECT_TRUE(session.readyForMatch());
    EXPECT_EQ(link.sent, (std::vector<std::string>{"hello 1", "again"}));
}

TEST(DuelSession, HoldsTheNextRoundsReportOnlyOnceThisRoundIsDecided) {
    {
        Greeted g;  // the other side is a round ahead: legitimate
        net::RoundExchange& first = g.session.beginRound(300);
        first.windowOpened(0);
        // The local strike alone cannot decide the round; the other's report for round 1 below
        // does.
        ASSERT_TRUE(first.strike(100'000));
        g.session.duelLineReceived("strike 1 90000");
        ASSERT_TRUE(first.decided());
        // A report for round 2 while round 1 is decided is held, not refused.
        g.session.duelLineReceived("strike 2 50000");
        EXPECT_FALSE(g.session.ended());
        net::RoundExchange& second = g.session.beginRound(300);
        second.windowOpened(1'000'000);
        // The window opens at 1'000'000 and the held report is at 50'000, so the deadline is
        // 1'000'000 + 50'000.
        EXPECT_EQ(second.windowDeadline(), 1'050'000);  // the held report closes it at 50 ms
    }
    {
        Greeted g;  // this round still open here: the other cannot be ahead
        // No local strike, so round 1 is still open and a report for round 2 cannot be valid.
        g.session.beginRound(300).windowOpened(0);
        g.session.duelLineReceived("strike 1 90000");
        g.session.duelLineReceived("strike 2 50000");
        EXPECT_EQ(g.session.ended(), net::DuelEnd::BadMessage);
        EXPECT_TRUE(g.link.closed);
    }
    {
        Greeted g;  // two rounds ahead is never possible
        // Round 1 has not begun here, so a report for round 2 is two rounds ahead.
        g.session.duelLineReceived("silent 2");
        EXPECT_EQ(g.session.ended(), net::DuelEnd::BadMessage);
    }
}

TEST(DuelSession, EndsAtTheFirstThingWrongAndReadsNothingAfter) {
    struct Case {
        std::vector<std::string> lines;
        net::DuelEnd end;
    };
    // Each case ends on its last line; the final case shows that after PartnerLeft a later bad
    // hello changes nothing.
    const Case cases[] = {
        {{"server paired 2", "hello 3"}, net::DuelEnd::OtherVersion},
        {{"server paired 2", "server partner left"}, net::DuelEnd::PartnerLeft},
        {{"server paired 2", "strike 1 5"}, net::DuelEnd::BadMessage},  // before the greeting
        {{"server paired 2", "again"}, net::DuelEnd::BadMessage},
        {{"server paired 2", "hello 1", "hello 1"}, net::DuelEnd::BadMessage},
        {{"server paired 2", "server paired 1"}, net::DuelEnd::BadMessage},
        {{"server paired 2", "hello 1", "bye"}, net::DuelEnd::BadMessage},
        {{"server paired 2", "hello 1", "server partner left", "hello 9"}, net::DuelEnd::PartnerLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        RecordingLink link;
        net::DuelSession session(link, "0123456789AB");
        for (const std::string& line : c.lines) session.duelLineReceived(line);
        EXPECT_EQ(session.ended(), c.end);
        // Every end comes with a detail, closes the link and leaves the session never ready.
        EXPECT_FALSE(session.endDetail().empty());
        EXPECT_TRUE(link.closed);
        EXPECT_FALSE(session.readyForMatch());
    }
    // The connection's end: lost, closed by the server, or a full room.
    const std::pair<net::LinkClose, net::DuelEnd> closes[] = {
        {{}, net::DuelEnd::ConnectionLost},
        {{net::closeRoomExpired, std::string(net::closeRoomExpiredReason)}, net::DuelEnd::ConnectionLost},
        {{net::closeRoomFull, std::string(net::closeRoomFullReason)}, net::DuelEnd::RoomFull},
    };
    for (const auto& [how, end] : closes) {
        SCOPED_TRACE(how.code);
        RecordingLink link;
        net::DuelSession session(link, "0123456789AB");
        session.duelLinkClosed(how);
        EXPECT_EQ(session.ended(), end);
        // The server's reason is looked for in the detail only when there is one.
        if (!how.reason.empty() && end == net::DuelEnd::ConnectionLost) {
            EXPECT_NE(session.endDetail().find(how.reason), std::string::npos) << session.endDetail();
        }
    }
}

}  // namespace
