#pragma once
// Which connections share a room. A room opens with its first player, is
// paired by the second, refuses a third, and ends as soon as either player
// leaves; a room whose opener waits alone longer than the wait limit ends
// too. Connections are named by number; the table knows nothing of sockets.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

using PeerId = std::uint64_t;
using Clock = std::chrono::steady_clock;

class RoomTable {
public:
    enum class Outcome { Opened, Paired, Full };
    struct Join {
        Outcome outcome;
        PeerId partner = 0;  // the opener, when Paired
    };

    explicit RoomTable(Clock::duration waitLimit) : waitLimit_(waitLimit) {}

    // `code` is a room code in its normal spelling; a peer joins one room once.
    Join join(const std::string& code, PeerId peer, Clock::time_point now);
    // The peer leaves and its room ends: the partner, if there was one, is
    // to be told and is no longer in the table either.
    std::optional<PeerId> leave(PeerId peer);
    // Ends the rooms whose opener has waited alone past the wait limit, and
    // names their openers.
    std::vector<PeerId> expire(Clock::time_point now);
    std::optional<PeerId> partnerOf(PeerId peer) const;

    std::size_t rooms() const { return rooms_.size(); }
    std::size_t waitingRooms() const { return waiting_; }

private:
    struct Room {
        PeerId opener = 0;
        std::optional<PeerId> joiner;
        Clock::time_point openedAt;
    };
    Clock::duration waitLimit_;
    std::unordered_map<std::string, Room> rooms_;
    std::unordered_map<PeerId, std::string> roomOf_;
    std::size_t waiting_ = 0;

    void end(std::unordered_map<std::string, Room>::iterator room);
};

}  // namespace server
