#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "net/DuelLink.h"
#include "support/GameHarness.h"

namespace {

using test::Frame;
using test::Screen;

// The other end of the room, played by the test: lines arrive in the
// game's pumps at the ticks the test gives, and what the game sends is kept.
class ScriptedPeer final : public net::DuelLink {
public:
    void setEvents(net::DuelLinkEvents* events) override { events_ = events; }
    void send(std::string_view line) override { sent.emplace_back(line); }
    void close() override { closed = true; }

    void at(std::int64_t tick, std::string line) { script.push_back({tick, std::move(line), false}); }
    void closeAt(std::int64_t tick) { script.push_back({tick, {}, true}); }
    void deliver(std::int64_t now) {
        while (!script.empty() && script.front().tick <= now && events_) {
            const Step step = script.front();
            script.pop_front();
            if (step.closes) {
                events_->duelLinkClosed({});
            } else {
                events_->duelLineReceived(step.line);
            }
        }
    }

    struct Step {
        std::int64_t tick;
        std::string line;
        bool closes;
    };
    std::deque<Step> script;
    std::vector<std::string> sent;
    bool closed = false;

private:
    net::DuelLinkEvents* events_ = nullptr;
};

// The game as the room's joiner (player 2), its peer scripted.
struct NetworkDuel : testing::Test {
    ScriptedPeer peer;
    test::GameHarness h{1000, &peer, "7K3M9QXR2T4V"};

    NetworkDuel() {
        h.platform.onPump = [this] { peer.deliver(h.platform.now()); };
        peer.at(1000, "server waiting");
        peer.at(1000, "server paired 2");
        peer.at(1010, "hello 1");
    }

    // Index of the first frame that shows the text, or -1.
    int frameWith(const std::string& text, int from = 0) const {
        for (int i = from; i < static_cast<int>(h.frames.size()); ++i) {
            if (h.frames[i].hasText(text)) return i;
        }
        return -1;
    }
    int firstRound() const { return frameWith("YOU"); }
};

TEST_F(NetworkDuel, WaitsShowingTheRoomThenDealsTheRoomsRoundAndMarksItsOwnFighter) {
    h.onFrame = [this](const Frame& f) {
        if (f.hasText("YOU")) h.platform.close(f.tick + 10);
    };
    h.runUntilExit();
    ASSERT_FALSE(h.frames.empty());
    const Frame& waiting = h.frames.front();
    EXPECT_TRUE(waiting.hasText("Waiting for the other player"));
    EXPECT_TRUE(waiting.hasText("Room"));
    EXPECT_EQ(waiting.textAt(150, 150), "7");  // the code, a character at a time
    EXPECT_EQ(waiting.textAt(150 + 11 * 10, 150), "V");
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0], "hello 1");
    const int round = firstRound();
    ASSERT_GE(round, 0);
    const Frame& duel = h.frames[round];
    // Player 2's mark stands above player 2; no random number of the
    // machine's own was drawn for the deal.
    EXPECT_EQ(duel.textAt(duel.state.x2 - 10, std::max(0, duel.state.y2 - 48)), "YOU");
    EXPECT_TRUE(h.platform.draws().empty());
}

TEST_F(NetworkDuel, ReportsItsOwnPlayersReactionAndPlaysTheVerdict) {
    struct Case {
        std::string peerReport;  // the other's
        int arrivesMs;           // into this side's round
        int act1, act2;
        std::string sent;        // this side's report
    };
    // This player strikes 123 ms after its standing frame.
    const Case cases[] = {
        {"strike 1 150000", 300, 0, 1, "strike 1 123000"},  // faster here, though its report came later
        {"strike 1 100000", 300, 1, 0, "strike 1 123000"},  // the other was faster, its report late
        {"strike 1 123000", 300, 1, 0, "strike 1 123000"},  // a tie goes to player 1
        {"silent 1", 300, 0, 1, "strike 1 123000"},
        // The other struck at 40 ms and said so at 50: this window closed
        // there, and the press at 123 ms comes too late to count.
        {"strike 1 40000", 50, 1, 0, "silent 1"},
        {"silent 1", 50, 0, 1, "strike 1 123000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peerReport + " at " + std::to_string(c.arrivesMs));
        ScriptedPeer peer;
        test::GameHarness h{1000, &peer, "7K3M9QXR2T4V"};
        h.platform.onPump = [&] { peer.deliver(h.platform.now()); };
        peer.at(1000, "server paired 2");
        peer.at(1010, "hello 1");
        std::optional<game::GameState> judged;
        h.onFrame = [&](const Frame& f) {
            if (f.hasText("YOU")) {
                h.platform.keyDown(f.tick + 123, platform::KEY_Q);  // either key strikes
                h.platform.keyUp(f.tick + 128, platform::KEY_Q);
                peer.at(f.tick + c.arrivesMs, c.peerReport);
            } else if (!judged && peer.script.empty() && f.state.act1 + f.state.act2 > 0) {
                judged = f.state;
                h.platform.close(f.tick + 1);
            }
        };
        h.runUntilExit();
        ASSERT_TRUE(judged);
        EXPECT_EQ(judged->act1, c.act1);
        EXPECT_EQ(judged->act2, c.act2);
        ASSERT_GE(peer.sent.size(), 2u);
        EXPECT_EQ(peer.sent[1], c.sent);
    }
}

TEST_F(NetworkDuel, AnEndBeforeTheBannerIsShownForTwoSecondsThenTheTitleMenu) {
    struct Case {
        const char* what;
        std::function<void(ScriptedPeer&, std::int64_t roundTick)> script;
        const char* shown;
    };
    const std::string oversized(5000, 'x');
    const Case cases[] = {
        {"partner left", [](ScriptedPeer& p, std::int64_t t) { p.at(t + 50, "server partner left"); },
         "The other player left"},
        {"connection lost", [](ScriptedPeer& p, std::int64_t t) { p.closeAt(t + 50); },
         "The connection to the room was lost"},
        {"another version", [](ScriptedPeer& p, std::int64_t) { p.script.clear(); p.at(1000, "server paired 2"); p.at(1010, "hello 2"); },
         "The other player has another version"},
        {"outside the window", [](ScriptedPeer& p, std::int64_t t) { p.at(t + 50, "strike 1 9000000"); },
         "The other player sent a bad message"},
        {"wrong round", [](ScriptedPeer& p, std::int64_t t) { p.at(t + 50, "strike 7 1000"); },
         "The other player sent a bad message"},
        {"malformed", [](ScriptedPeer& p, std::int64_t t) { p.at(t + 50, std::string("strike 1\0 9", 11)); },
         "The other player sent a bad message"},
        {"oversized", [oversized](ScriptedPeer& p, std::int64_t t) { p.at(t + 50, oversized); },
         "The other player sent a bad message"},
        {"twice", [](ScriptedPeer& p, std::int64_t t) { p.at(t + 50, "silent 1"); p.at(t + 51, "silent 1"); },
         "The other player sent a bad message"},
        // No report at all: 5 s after this side's window closed.
        {"silent", [](ScriptedPeer&, std::int64_t) {}, "The other player went silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPeer peer;
        test::GameHarness h{1000, &peer, "7K3M9QXR2T4V"};
        h.platform.onPump = [&] { peer.deliver(h.platform.now()); };
        peer.at(1000, "server paired 2");
        peer.at(1010, "hello 1");
        if (std::string(c.what) == "another version") c.script(peer, 0);
        std::int64_t shownAt = -1, titleAt = -1, roundAt = -1;
        h.onFrame = [&](const Frame& f) {
            if (f.hasText("YOU") && roundAt < 0) {
                roundAt = f.tick;
                c.script(peer, f.tick);
            }
            if (shownAt < 0 && f.hasText(c.shown)) shownAt = f.tick;
            if (titleAt < 0 && f.screen() == Screen::Title) {
                titleAt = f.tick;
                h.platform.close(f.tick + 10);
            }
            if (f.tick > 60'000) h.platform.close(f.tick);  // never a hang
        };
        h.runUntilExit();
        ASSERT_GE(shownAt, 0);
        ASSERT_GE(titleAt, 0);
        EXPECT_GE(titleAt - shownAt, 2000);
        EXPECT_LE(titleAt - shownAt, 2100);
        EXPECT_TRUE(peer.closed);  // the room is left, so the other player is told
        if (std::string(c.what) == "silent") {
            ASSERT_GE(roundAt, 0);
            EXPECT_GE(shownAt - roundAt, 5000 + 250);
            EXPECT_LE(shownAt - roundAt, 5000 + 550 + 20);
        }
    }
}

TEST_F(NetworkDuel, AfterTheBannerPAsksForAnotherMatchWhichStartsWhenBothAsked) {
    // The other player always strikes first from 2 ms: player 1 wins every
    // round (a hit or, by the miss, player 1's own loss), so the match ends.
    // The sound device may rest on the waiting screens, never from a
    // match's confirm to its banner.
    int rounds = 0;
    bool asked = false;
    std::vector<bool> idle;
    h.onFrame = [this, &rounds, &asked, &idle](const Frame& f) {
        idle.push_back(h.game.onIdleScreen());
        if (f.hasText("YOU")) {
            ++rounds;
            peer.at(f.tick + 2, "strike " + std::to_string(rounds) + " 1000");
        }
        if (f.hasText("P: another match") && !asked) {
            asked = true;
            h.platform.keyDown(f.tick + 5, platform::KEY_P);
            h.platform.keyUp(f.tick + 150, platform::KEY_P);
            peer.at(f.tick + 1000, "again");
        }
        if (asked && f.hasText("YOU")) h.platform.close(f.tick + 1);
        if (f.tick > 600'000) h.platform.close(f.tick);
    };
    h.runUntilExit();
    ASSERT_TRUE(asked);
    EXPECT_NE(std::find(peer.sent.begin(), peer.sent.end(), "again"), peer.sent.end());
    const int banner = h.findFrame(Screen::Banner);
    ASSERT_GE(banner, 0);
    const int again = frameWith("P: another match", banner);
    ASSERT_GE(again, 0);
    const int next = frameWith("YOU", again);
    ASSERT_GE(next, 0);
    // Not before the other player asked too, a second after this one did.
    EXPECT_GE(h.frames[next].tick, h.frames[again].tick + 1000);
    EXPECT_EQ(h.frames[next].state.life1, 100);
    EXPECT_EQ(h.frames[next].state.life2, 100);
    // Idle on both waiting screens; from the first match's confirm (the
    // waiting screen shown once more) until the next waiting screen, not.
    ASSERT_EQ(idle.size(), h.frames.size());
    EXPECT_TRUE(idle[0]);
    EXPECT_TRUE(idle[again]);
    for (int i = 0; i < again; ++i) {
        if (!h.frames[i].hasText("Room")) {
            EXPECT_FALSE(idle[i]) << "frame " << i << " at " << h.frames[i].tick;
        }
    }
}

}  // namespace
