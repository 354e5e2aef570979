/*
 * Keeps two maps in step: rooms_ maps a room code to its opener, joiner and opening time, and
 * roomOf_ maps each member peer back to that code. waiting_ counts the rooms that have no joiner.
 * join, leave and expire all remove rooms through end, which clears both members from roomOf_ and
 * corrects waiting_, so the maps and the count stay consistent.
 */
#include "server/RoomTable.h"

namespace server {

RoomTable::Join RoomTable::join(const std::string& code, PeerId peer, Clock::time_point now) {
    // try_emplace builds a Room only for a new code, so joining an existing room leaves its opener
    // and openedAt untouched.
    auto [room, opened] = rooms_.try_emplace(code, Room{peer, std::nullopt, now});
    if (opened) {
        roomOf_[peer] = code;
        ++waiting_;
        return {Outcome::Opened};
    }
    // A third peer is refused without entering roomOf_, so a later leave for it finds nothing.
    if (room->second.joiner) return {Outcome::Full};
    room->second.joiner = peer;
    roomOf_[peer] = code;
    --waiting_;
    return {Outcome::Paired, room->second.opener};
}

std::optional<PeerId> RoomTable::leave(PeerId peer) {
    const auto member = roomOf_.find(peer);
    if (member == roomOf_.end()) return std::nullopt;
    const auto room = rooms_.find(member->second);
    std::optional<PeerId> partner;
    // A partner exists only once the room is paired; it is whichever member is not the leaver.
    if (room->second.joiner) partner = room->second.opener == peer ? *room->second.joiner : room->second.opener;
    end(room);
    return partner;
}

std::vector<PeerId> RoomTable::expire(Clock::time_point now) {
    std::vector<PeerId> expired;
    // With no waiting rooms, nothing can expire, so the scan is skipped.
    if (waiting_ == 0) return expired;
    for (auto room = rooms_.begin(); room != rooms_.end();) {
        // next is taken first because end erases room, and using the erased iterator afterwards is
        // undefined.
        const auto next = std::next(room);
        if (!room->second.joiner && now - room->second.openedAt >= waitLimit_) {
            expired.push_back(room->second.opener);
            end(room);
        }
        room = next;
    }
    return expired;
}

std::optional<PeerId> RoomTable::partnerOf(PeerId peer) const {
    const auto member = roomOf_.find(peer);
    if (member == roomOf_.end()) return std::nullopt;
    const Room& room = rooms_.at(member->second);
    if (!room.joiner) return std::nullopt;
    return room.opener == peer ? *room.joiner : room.opener;
}

void RoomTable::end(std::unordered_map<std::string, Room>::iterator room) {
    roomOf_.erase(room->second.opener);
    if (room->second.joiner) {
        roomOf_.erase(*room->second.joiner);
    } else {
        --waiting_;
    }
    rooms_.erase(room);
}

}  // namespace server
