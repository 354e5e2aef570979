// Any bytes as what the other player's game sent: lines split at newlines,
// each read by the strict reader and handed to a room session in the middle
// of a round. A line the reader takes is exactly the line it would write
// for what it read; one it refuses has a one-line reason; and the session
// ends with a reason or carries on, never anything else.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/DuelMessages.h"
#include "net/DuelSession.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

class SilentLink final : public net::DuelLink {
public:
    void setEvents(net::DuelLinkEvents*) override {}
    void send(std::string_view line) override { check(net::readDuelLine(line).message.has_value()); }
    void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    SilentLink link;
    net::DuelSession session(link, "0123456789AB");
    session.duelLineReceived("server paired 2");
    session.duelLineReceived("hello 1");
    check(session.readyForMatch());
    session.startMatch();
    net::RoundExchange& round = session.beginRound(400);
    round.windowOpened(0);

    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;

        const net::LineReading reading = net::readDuelLine(line);
        if (reading.message) {
            check(reading.fault == net::LineFault::None);
            check(net::duelLine(*reading.message) == line);
        } else {
            check(reading.fault != net::LineFault::None);
            check(!reading.reason.empty() && reading.reason.find('\n') == std::string::npos);
        }
        const bool endedBefore = session.ended().has_value();
        session.duelLineReceived(line);
        if (!reading.message && !endedBefore) check(session.ended().has_value());
        if (session.ended()) check(!session.endDetail().empty());
        if (auto* current = session.round(); current && current->decided()) {
            const net::Striker striker = current->verdict();
            check(striker == net::Striker::Player1 || striker == net::Striker::Player2 || striker == net::Striker::Nobody);
        }
    }
    return 0;
}
