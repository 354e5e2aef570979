#pragma once
// A room's whole life as one side sees it: pairing, the greeting and its
// version, the reports of every round (routed to that round's exchange, one
// round ahead held back), the asks for another match, and how it all ended.
// Everything received is checked here; the first thing wrong ends the
// session with a reason, and nothing after it is read.

#include <cstdint>
#include <optional>
#include <string>

#include "net/DuelLink.h"
#include "net/DuelMessages.h"
#include "net/RoundExchange.h"

namespace net {

enum class DuelEnd {
    PartnerLeft,     // the server said so
    PartnerSilent,   // no report long after this side's window closed
    OtherVersion,    // the other game speaks another version
    BadMessage,      // malformed or impossible
    ConnectionLost,  // the connection to the server ended
    RoomFull,        // the server turned this side away: two were in already
};

class DuelSession final : public DuelLinkEvents {
public:
    DuelSession(DuelLink& link, std::string roomCode);
    ~DuelSession();
    DuelSession(const DuelSession&) = delete;
    DuelSession& operator=(const DuelSession&) = delete;

    const std::string& roomCode() const { return code_; }
    // 1 for the room's opener, 2 for the joiner; 0 until paired.
    int localPlayer() const { return localPlayer_; }
    std::optional<DuelEnd> ended() const { return ended_; }
    // Why, in words for a log; empty while the session lasts.
    const std::string& endDetail() const { return detail_; }
    void end(DuelEnd why, std::string detail = {});

    // Whether a match can begin: the first once both sides have greeted
    // each other, each later one once both players asked for it.
    bool readyForMatch() const;
    // This side's player asks for another match (sent once per match).
    void askAgain();
    bool askedAgain() const { return askedAgain_; }
    // A new match begins; the seed both sides give its random numbers.
    std::uint64_t startMatch();
    int matchesStarted() const { return matches_; }

    // The next round, with the deal's window length. Its exchange lives
    // until the next round begins.
    RoundExchange& beginRound(int windowMs);
    RoundExchange* round() { return round_ ? &*round_ : nullptr; }
    // Sends this side's report of the current round.
    void report(const DuelMessage& message);

    // DuelLinkEvents
    void duelLineReceived(std::string_view line) override;
    void duelLinkClosed(const LinkClose& how) override;

private:
    void receive(const DuelMessage& message);
    void receiveReport(const DuelMessage& report);
    void send(const DuelMessage& message);

    DuelLink& link_;
    std::string code_;
    int localPlayer_ = 0;
    bool helloSent_ = false;
    bool helloReceived_ = false;
    bool askedAgain_ = false;
    bool partnerAskedAgain_ = false;
    int matches_ = 0;
    std::int64_t roundNumber_ = 0;
    std::optional<RoundExchange> round_;
    std::optional<DuelMessage> early_;  // the next round's report, come before its round
    std::optional<DuelEnd> ended_;
    std::string detail_;
};

// Both sides' seed for a room's match-th match: the same on both, from the
// room's code alone.
std::uint64_t matchSeed(std::string_view roomCode, int match);

}  // namespace net
