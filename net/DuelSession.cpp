/*
 * Runs one side of a room over a DuelLink, registering itself for the link's events. Each line is
 * read strictly, and the first fault ends the session and closes the link. Pairing sends this
 * side's hello. Matches start when readyForMatch allows, each seeded from the room code. Each
 * round gets a RoundExchange that takes the other side's report, and one report for the next round
 * is held until beginRound.
 */
#include "net/DuelSession.h"

#include <utility>

#include "net/ServerMessages.h"

namespace net {

DuelSession::DuelSession(DuelLink& link, std::string roomCode) : link_(link), code_(std::move(roomCode)) {
    link_.setEvents(this);
}

// Clears the link's event target, which the constructor set to this session.
DuelSession::~DuelSession() { link_.setEvents(nullptr); }

void DuelSession::end(DuelEnd why, std::string detail) {
    // Only the first end counts: its kind and detail stay, and the link is closed from here once.
    if (ended_) return;
    ended_ = why;
    detail_ = std::move(detail);
    link_.close();
}

bool DuelSession::readyForMatch() const {
    if (ended_ || !localPlayer_ || !helloReceived_) return false;
    // The first match needs only the pairing and the other side's hello. Later matches need both
    // asks for another, which startMatch then resets.
    return matches_ == 0 || (askedAgain_ && partnerAskedAgain_);
}

void DuelSession::askAgain() {
    if (askedAgain_ || ended_) return;
    askedAgain_ = true;
    send(Again{});
}

std::uint64_t DuelSession::startMatch() {
    askedAgain_ = false;
    partnerAskedAgain_ = false;
    // matches_ is incremented before hashing, so the first match is seeded with 1.
    return matchSeed(code_, ++matches_);
}

RoundExchange& DuelSession::beginRound(int windowMs) {
    // The previous round's exchange is replaced here. A report held back for this round is then
    // fed to the new exchange, which may end the session.
    round_.emplace(++roundNumber_, windowMs, localPlayer_);
    if (early_) {
        const DuelMessage early = *std::exchange(early_, std::nullopt);
        receiveReport(early);
    }
    return *round_;
}

void DuelSession::report(const DuelMessage& message) { send(message); }

void DuelSession::send(const DuelMessage& message) {
    if (!ended_) link_.send(duelLine(message));
}

void DuelSession::duelLineReceived(std::string_view line) {
    if (ended_) return;
    const LineReading reading = readDuelLine(line);
    // A wrong version gets its own end kind, kept apart from other unreadable lines.
    if (reading.fault == LineFault::WrongVersion) return end(DuelEnd::OtherVersion, reading.reason);
    if (!reading.message) return end(DuelEnd::BadMessage, reading.reason);
    receive(*reading.message);
}

void DuelSession::duelLinkClosed(const LinkClose& how) {
    // Only the room-full code reads as RoomFull. Every other close, code 0 included, counts as a
    // lost connection.
    if (how.code == closeRoomFull) return end(DuelEnd::RoomFull, "the room is full");
    end(DuelEnd::ConnectionLost, how.reason.empty() ? "the connection to the room ended"
                                                    : "the server closed the room: " + how.reason);
}

void DuelSession::receive(const DuelMessage& message) {
    if (const auto* paired = std::get_if<ServerPaired>(&message)) {
        // The first pairing fixes this side's player number and sends the hello; a second pairing
        // is refused.
        if (localPlayer_) return end(DuelEnd::BadMessage, "paired twice");
        localPlayer_ = paired->player;
        helloSent_ = true;
        send(Hello{});
    } else if (std::holds_alternative<ServerPartnerLeft>(message)) {
        end(DuelEnd::PartnerLeft, "the other player left");
    } else if (std::holds_alternative<Hello>(message)) {
        if (helloReceived_) return end(DuelEnd::BadMessage, "a second greeting");
        helloReceived_ = true;
    } else if (std::holds_alternative<Again>(message)) {
        if (!helloReceived_) return end(DuelEnd::BadMessage, "a message before the greeting");
        partnerAskedAgain_ = true;
    } else if (std::holds_alternative<Strike>(message) || std::holds_alternative<Silent>(message)) {
        if (!helloReceived_) return end(DuelEnd::BadMessage, "a report before the greeting");
        receiveReport(message);
    }
    // "server waiting" needs nothing: the waiting screen is already up.
}

void DuelSession::receiveReport(const DuelMessage& report) {
    const std::int64_t round = std::holds_alternative<Strike>(report) ? std::get<Strike>(report).round
                                                                      : std::get<Silent>(report).round;
    // The other side may be a round ahead once this round is decided there,
    // which needs this side's report, so never further, and never twice.
    if (round == roundNumber_ + 1 && !early_ && (!round_ || round_->decided())) {
        early_ = report;
        return;
    }
    if (!round_ || round != roundNumber_) return end(DuelEnd::BadMessage, "a report for the wrong round");
    // Only Strike and Silent reach remoteReport. Any text it returns becomes the bad-message
    // detail.
    const auto fault = std::visit(
        [this](const auto& r) -> std::optional<std::string> {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, Strike> || std::is_same_v<T, Silent>) {
                return round_->remoteReport(r);
            } else {
                return std::string("not a report");
            }
        },
        report);
    if (fault) end(DuelEnd::BadMessage, *fault);
}

std::uint64_t matchSeed(std::string_view roomCode, int match) {
    // Hashes the code's bytes, then the match number's four bytes low byte first, so equal codes
    // and counts give equal seeds.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (const char c : roomCode) mix(static_cast<std::uint8_t>(c));
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint8_t>(static_cast<unsigned>(match) >> shift));
    return hash;
}

}  // namespace net
