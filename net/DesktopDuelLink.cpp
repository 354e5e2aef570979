/*
 * Turns the inbox's wait for the server's first word into a start-up result. awaitRoom returns on
 * a message and throws DuelConnectError with a worded reason on a close or on silence.
 */
#include "net/DesktopDuelLink.h"

#include <utility>

#include "net/ServerMessages.h"

namespace net {

DesktopDuelLink::DesktopDuelLink(const RoomLink& server, std::function<void()> wake)
    : inbox_(std::move(wake)), where_(hostAndPort(server)) {}

void DesktopDuelLink::awaitRoom(std::chrono::milliseconds timeout) {
    switch (inbox_.awaitFirstWord(timeout)) {
        case DuelInbox::FirstWord::Message:
            return;
        case DuelInbox::FirstWord::Closed:
            throw DuelConnectError("cannot join a room on the duel server " + where_ + ": " +
                                   refusalReason(*inbox_.closing()));
        case DuelInbox::FirstWord::Silence:
            break;
    }
    // The timeout is shown in whole seconds, rounded down, so 2500 ms reads as 2 s.
    throw DuelConnectError("no word from the duel server " + where_ + " within " +
                           std::to_string(timeout.count() / 1000) + " s of joining a room");
}

std::string refusalReason(const LinkClose& how) {
    // The room-full code is checked first. Code 0 means the connection was lost or its code is
    // unknown, so no reason is quoted for it.
    if (how.code == closeRoomFull) return "the room is full (it has two players already)";
    if (how.code == 0) return "it closed the connection";
    if (how.reason.empty()) return "it closed the connection with code " + std::to_string(how.code);
    return "it closed the connection: " + how.reason;
}

}  // namespace net
