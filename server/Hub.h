#pragma once
// The state every connection of one server shares: its options, files,
// limits, rooms, metrics, and the connections themselves (by number), so
// that a room's two players can reach each other and a shutdown can reach
// everyone. Everything runs on the one thread of the io_context.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/FileResolver.h"
#include "server/Limits.h"
#include "server/Metrics.h"
#include "server/Options.h"
#include "server/Requests.h"
#include "server/RoomTable.h"

namespace server {

// A connection the shutdown can close.
class Closable {
public:
    virtual ~Closable() = default;
    virtual void goAway() = 0;
};

// A player's WebSocket, as its partner and the room sweep see it.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void deliver(std::shared_ptr<const std::string> message, std::optional<Clock::time_point> readAt) = 0;
    virtual void pairWith(std::weak_ptr<Peer> partner) = 0;
    virtual void partnerLeft() = 0;
    virtual void expire() = 0;
    virtual bool congested() const = 0;
    virtual void resume() = 0;
};

struct Hub {
    Hub(boost::asio::io_context& io, Options opts)
        : io(io), options(std::move(opts)), files(options.root), rooms(options.roomWait),
          limits(options.maxConnections, options.maxPerAddress) {}

    boost::asio::io_context& io;
    Options options;
    FileResolver files;
    RoomTable rooms;
    ConnectionLimits limits;
    Metrics metrics;
    std::optional<boost::asio::ssl::context> tls;
    std::unordered_map<std::uint64_t, std::weak_ptr<Closable>> open;
    std::unordered_map<PeerId, std::weak_ptr<Peer>> peers;
    std::uint64_t lastId = 0;
    bool shuttingDown = false;

    RequestContext requestContext() {
        return {options, files, metrics, [this] {
                    return Metrics::Gauges{limits.connections(), peers.size(), rooms.rooms(), rooms.waitingRooms()};
                }};
    }
    std::shared_ptr<Peer> peer(PeerId id) const {
        const auto found = peers.find(id);
        return found == peers.end() ? nullptr : found->second.lock();
    }
};

// One line on standard error per connection and room event; never a
// message's content.
__attribute__((format(printf, 1, 2))) inline void logEvent(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// An admitted connection's place in the limits, given back when the last
// owner of the connection is gone.
class Admission {
public:
    Admission(Hub& hub, std::string address, std::uint64_t id) : hub_(hub), address_(std::move(address)), id_(id) {}
    ~Admission() {
        logEvent("connection %llu closed", static_cast<unsigned long long>(id_));
        hub_.limits.release(address_);
        hub_.open.erase(id_);
    }
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
    const std::string& address() const { return address_; }
    std::uint64_t id() const { return id_; }

private:
    Hub& hub_;
    std::string address_;
    std::uint64_t id_;
};

}  // namespace server
