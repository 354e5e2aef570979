/*
 * A single-threaded load generator over Beast WebSockets. Each pair's two links are opened by
 * connect, and their handshakes and reads report to settled until the pair counts as ready or
 * failed. Every link keeps one read pending for its whole life and hands each message to received,
 * which, depending on mode_, marks the pair paired, counts flood traffic, passes a strike on, or
 * closes an exchange through completed. Writes go through each link's queue. runPaced and runFlood
 * set mode_ and their time windows and drive io_ through runUntil; closeAll resets the sockets and
 * lets the handlers finish. Handlers run only inside runUntil and closeAll.
 */
#include "LoadClient.h"

#include <sys/resource.h>

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <charconv>
#include <deque>
#include <random>

#include "net/DuelMessages.h"
#include "net/RoomCode.h"
#include "net/ServerMessages.h"

namespace bench {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

// The client's own user plus system CPU time; for example, 1 s and 250000 us come to 1.25.
double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A strike's line as a game sends it: the round carries the exchange's number.
std::string strikeLine(std::uint64_t round) {
    // Only the round varies; the second value is the same in every strike.
    return net::duelLine(net::Strike{static_cast<std::int64_t>(round), 287'000});
}

// A reply that does not read as a strike gives nullopt, which never equals a round, so completed
// counts it as out of order.
std::optional<std::uint64_t> strikeRound(const std::string& text) {
    const auto reading = net::readDuelLine(text);
    if (!reading.message) return std::nullopt;
    const auto* strike = std::get_if<net::Strike>(&*reading.message);
    if (!strike) return std::nullopt;
    return static_cast<std::uint64_t>(strike->round);
}

}  // namespace

// One connection of a pair, with its own read buffer and write queue. connected is set after the
// handshake, ready once the server pairs it (at once on the echo), and ended at its first read
// error outside closing. flooding makes write queue another strike after each one it finishes.
struct LoadClient::Link {
    explicit Link(boost::asio::io_context& io, Pair& pair, bool first) : ws(io), pair(pair), first(first) {}
    websocket::stream<beast::tcp_stream> ws;
    Pair& pair;
    bool first;  // sends the exchanges; the second answers (or, on the floor, passes them on)
    beast::flat_buffer in;
    std::deque<std::string> out;
    bool writing = false;
    bool connected = false;
    bool ready = false;
    bool ended = false;
    bool flooding = false;
};

// outstanding holds the round and send time of each exchange not yet back, oldest first, which is
// what completed matches replies against. settled makes a pair count only once toward ready_ or
// failed_.
struct LoadClient::Pair {
    // a and b keep a reference to this Pair, and the handlers keep references to both, so a Pair
    // must stay where it is; pairs_ holds each one by unique_ptr.
    Pair(boost::asio::io_context& io, std::string code) : a(io, *this, true), b(io, *this, false), timer(io), code(std::move(code)) {}
    Link a;
    Link b;
    boost::asio::steady_timer timer;
    std::string code;
    std::deque<std::pair<std::uint64_t, Clock::time_point>> outstanding;
    std::uint64_t nextRound = 1;
    Clock::time_point nextTick{};
    bool settled = false;
};

LoadClient::LoadClient(Target target, std::uint16_t port, std::size_t pairs, std::uint64_t roomSalt)
    : target_(target), port_(port), io_(1), work_(boost::asio::make_work_guard(io_)) {
    pairs_.reserve(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        // Pair i's room code comes from roomSalt + i as eight bytes; salt 0x1000 and i 2 give 00
        // 00 00 00 00 00 10 02. Clients whose salt ranges do not overlap therefore get distinct
        // codes.
        const std::uint64_t number = roomSalt + i;
        std::array<std::uint8_t, 8> bytes{};
        for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(number >> (8 * (7 - k)));  // most significant first
        pairs_.push_back(std::make_unique<Pair>(io_, net::makeRoomCode(bytes)));
    }
}

LoadClient::~LoadClient() { closeAll(); }

template <class Done>
void LoadClient::runUntil(Clock::time_point deadline, Done done) {
    // Slices of at most 20 ms mean done is checked that often even when nothing arrives. The work
    // guard keeps run_one_until waiting instead of returning for lack of work.
    while (!done() && Clock::now() < deadline) {
        io_.run_one_until(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
    }
}

std::size_t LoadClient::open(std::size_t inFlight, Clock::duration limit, Clock::duration spread) {
    mode_ = Mode::Opening;
    const auto start = Clock::now();
    const auto deadline = start + limit;
    // With no spread, inFlight pairs start now and each settled pair starts the next one, so at
    // most inFlight pairs are opening at once.
    if (spread == Clock::duration::zero()) {
        for (std::size_t i = 0; i < inFlight; ++i) openNext();
    } else {
        // Pair i opens at start + spread * i / count (100 pairs over 15 s: one every 150 ms).
        // spreading_ stops settled from starting pairs out of turn, and pairs not reached by the
        // deadline never open.
        spreading_ = true;
        const auto count = static_cast<Clock::rep>(pairs_.size());
        for (Clock::rep i = 0; i < count && Clock::now() < deadline; ++i) {
            runUntil(start + spread * i / count, [] { return false; });
            openNext();
        }
        spreading_ = false;
    }
    // Returns once every pair has settled, or when limit is up.
    runUntil(deadline, [&] { return ready_ + failed_ == pairs_.size(); });
    return ready_;
}

void LoadClient::openNext() {
    // Does nothing once every pair has been started.
    if (nextToOpen_ == pairs_.size()) return;
    Pair& pair = *pairs_[nextToOpen_++];
    ++opening_;
    connect(pair, pair.a);
    connect(pair, pair.b);
}

void LoadClient::connect(Pair& pair, Link& link) {
    auto& stream = beast::get_lowest_layer(link.ws);
    // 20 s to connect. After that the stream has no timeout, and the handshake gets its own 20 s
    // limit from the WebSocket options.
    stream.expires_after(std::chrono::seconds(20));
    stream.async_connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_), [this, &pair, &link](beast::error_code error) {
        if (error) return settled(pair, false);
        auto& stream = beast::get_lowest_layer(link.ws);
        stream.expires_never();
        beast::error_code ignored;
        stream.socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = std::chrono::seconds(20);
        // No idle timeout or pings, so a link that is quiet between runs is not closed from this
        // side.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        link.ws.set_option(timeouts);
        // On the relay, /duel/<code> puts both links of a pair in the same room.
        const std::string target = target_ == Target::Relay ? "/duel/" + pair.code : "/";
        link.ws.async_handshake("127.0.0.1", target, [this, &pair, &link](beast::error_code error) {
            if (error) return settled(pair, false);
            link.connected = true;
            link.ready = target_ == Target::Echo;  // the server says when the room is paired
            // On the echo this is how a pair becomes ready; on the relay it only happens through
            // received.
            if (pair.a.ready && pair.b.ready) settled(pair, true);
            read(link);
        });
    });
}

void LoadClient::settled(Pair& pair, bool ok) {
    // Only the first outcome counts; a read error after the pair is ready changes nothing here.
    if (pair.settled) return;
    pair.settled = true;
    --opening_;
    ++(ok ? ready_ : failed_);
    if (!spreading_) openNext();
}

void LoadClient::read(Link& link) {
    link.ws.async_read(link.in, [this, &link](beast::error_code error, std::size_t) {
        if (error) {
            // Each link ends once. It counts as lost only if it had connected and closeAll did not
            // cause the error.
            if (!link.ended && mode_ != Mode::Closing) {
                link.ended = true;
                if (link.connected) ++linksLost_;
                settled(link.pair, false);
            }
            return;
        }
        // The buffer is cleared before the next read, so each message arrives on its own.
        std::string text = beast::buffers_to_string(link.in.data());
        link.in.clear();
        received(link, std::move(text));
        read(link);
    });
}

void LoadClient::received(Link& link, std::string text) {
    Pair& pair = link.pair;
    // Server notices are never counted as traffic; only the two paired notices mark a link ready.
    if (text.rfind(net::serverMessagePrefix, 0) == 0) {
        if (text == net::serverPairedAsPlayer1 || text == net::serverPairedAsPlayer2) {
            link.ready = true;
            if (pair.a.ready && pair.b.ready) settled(pair, true);
        }
        return;
    }
    if (mode_ == Mode::Flood) {
        const auto now = Clock::now();
        // Arrivals are counted only within the window and never answered, because write keeps the
        // flood going.
        if (now >= floodCountFrom_ && now < floodCountUntil_) ++floodReceived_;
        return;
    }
    // Replies that come while opening or after a run are dropped.
    if (mode_ != Mode::Paced) return;
    // Relay: the second answers the first. Floor: the first's echo goes on
    // through the second, whose echo ends the exchange.
    const bool ends = target_ == Target::Relay ? link.first : !link.first;
    if (ends) return completed(pair, text);
    // Relay: the second sends the strike back to the first. Floor: the first hands its echo to the
    // second.
    send(target_ == Target::Relay ? link : pair.b, std::move(text));
}

void LoadClient::send(Link& link, std::string text) {
    link.out.push_back(std::move(text));
    // A WebSocket stream allows one async_write at a time, so a new write starts only when none is
    // running.
    if (!link.writing) write(link);
}

void LoadClient::write(Link& link) {
    link.writing = true;
    link.ws.text(true);
    // The message stays at the front of the queue until its write finishes, because the buffer
    // points into it.
    link.ws.async_write(boost::asio::buffer(link.out.front()), [this, &link](beast::error_code error, std::size_t) {
        link.writing = false;
        if (error) {
            link.out.clear();
            return;  // the read side counts the end
        }
        link.out.pop_front();
        // While a flood lasts, each finished write queues the next strike, so a flooding link
        // always has a write going until sendUntil_.
        if (link.flooding && mode_ == Mode::Flood && Clock::now() < sendUntil_) {
            link.out.push_back(strikeLine(link.pair.nextRound++));
        }
        if (!link.out.empty()) write(link);
    });
}

PacedResult LoadClient::runPaced(double exchangesPerSecond, Clock::duration duration, Clock::duration warmup,
                                 Clock::duration drain, const std::function<double()>& serverCpu) {
    mode_ = Mode::Paced;
    paced_ = {};
    outstanding_ = 0;
    // For example, 5 exchanges a second gives a 200 ms period.
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / exchangesPerSecond));
    const auto start = Clock::now();
    sendUntil_ = start + duration;
    recordFrom_ = start + warmup;
    // A fixed seed gives the same phases each run. Each pair's first tick falls somewhere within
    // the first period, so the pairs' ticks do not all fire together.
    std::mt19937_64 phases(12345);
    std::uniform_int_distribution<Clock::rep> phase(0, period_.count() - 1);
    for (auto& pair : pairs_) {
        // Pairs that never got ready, or that lost a link, send nothing.
        if (!pair->a.ready || !pair->b.ready || pair->a.ended || pair->b.ended) continue;
        pair->outstanding.clear();
        pair->nextTick = start + Clock::duration(phase(phases));
        pair->timer.expires_at(pair->nextTick);
        pair->timer.async_wait([this, p = pair.get()](beast::error_code error) {
            if (!error) tick(*p);
        });
    }
    const double cpuBefore = processCpuSeconds(), serverCpuBefore = serverCpu();
    // CPU is measured over the sending window only; the drain comes after.
    runUntil(sendUntil_, [] { return false; });
    paced_.clientCpuSeconds = processCpuSeconds() - cpuBefore;
    paced_.serverCpuSeconds = serverCpu() - serverCpuBefore;
    // Waits until every exchange is back, or until drain is over.
    runUntil(Clock::now() + drain, [&] { return outstanding_ == 0; });
    paced_.seconds = std::chrono::duration<double>(duration).count();
    for (auto& pair : pairs_) pair->outstanding.clear();
    outstanding_ = 0;
    // Clearing outstanding and leaving Paced makes completed and received ignore late replies.
    mode_ = Mode::Opening;  // anything late is not counted
    return std::move(paced_);
}

void LoadClient::tick(Pair& pair) {
    const auto now = Clock::now();
    // Once sending time is over or a link has ended, the timer is not armed again, and the pair
    // stops.
    if (now >= sendUntil_ || mode_ != Mode::Paced || pair.a.ended || pair.b.ended) return;
    const std::uint64_t round = pair.nextRound++;
    pair.outstanding.emplace_back(round, now);
    ++outstanding_;
    ++paced_.sent;
    send(pair.a, strikeLine(round));
    // The next tick is counted from the schedule, not from now, so one late tick does not shift
    // the later ones; a tick already due fires at once.
    pair.nextTick += period_;
    pair.timer.expires_at(pair.nextTick);
    pair.timer.async_wait([this, &pair](beast::error_code error) {
        if (!error) tick(pair);
    });
}

void LoadClient::completed(Pair& pair, const std::string& text) {
    const auto now = Clock::now();
    // A reply with nothing outstanding is ignored.
    if (pair.outstanding.empty()) return;
    // Replies are matched to the oldest exchange. A different round still counts as returned, and
    // also as out of order.
    const auto [round, sentAt] = pair.outstanding.front();
    pair.outstanding.pop_front();
    --outstanding_;
    ++paced_.returned;
    if (strikeRound(text) != round) ++paced_.outOfOrder;
    // Only exchanges sent after the warm-up give round-trip samples.
    if (sentAt >= recordFrom_) {
        paced_.roundTripMicros.push_back(std::chrono::duration<double, std::micro>(now - sentAt).count());
    }
}

FloodResult LoadClient::runFlood(std::size_t pairs, Clock::duration duration, Clock::duration warmup,
                                 const std::function<double()>& serverCpu) {
    mode_ = Mode::Flood;
    floodReceived_ = 0;
    const auto start = Clock::now();
    sendUntil_ = start + duration;
    floodCountFrom_ = start + warmup;
    floodCountUntil_ = sendUntil_;
    // Only the first min(pairs, pairs_.size()) pairs take part. Each link gets one strike here,
    // and write then keeps it refilled; both links take their rounds from the pair's shared
    // counter.
    for (std::size_t i = 0; i < std::min(pairs, pairs_.size()); ++i) {
        for (Link* link : {&pairs_[i]->a, &pairs_[i]->b}) {
            if (link->ended) continue;
            link->flooding = true;
            send(*link, strikeLine(link->pair.nextRound++));
        }
    }
    // Traffic during the warm-up is neither counted nor included in the CPU times.
    runUntil(floodCountFrom_, [] { return false; });
    const double cpuBefore = processCpuSeconds(), serverCpuBefore = serverCpu();
    runUntil(floodCountUntil_, [] { return false; });
    FloodResult result;
    result.clientCpuSeconds = processCpuSeconds() - cpuBefore;
    result.serverCpuSeconds = serverCpu() - serverCpuBefore;
    result.received = floodReceived_;
    result.seconds = std::chrono::duration<double>(floodCountUntil_ - floodCountFrom_).count();
    // What is still on its way arrives uncounted.
    runUntil(Clock::now() + std::chrono::seconds(2), [&] {
        // Waits up to 2 s until no write is in progress. After sendUntil_, write stops refilling,
        // so the queues run dry.
        for (auto& pair : pairs_) {
            if (pair->a.writing || pair->b.writing) return false;
        }
        return true;
    });
    for (auto& pair : pairs_) pair->a.flooding = pair->b.flooding = false;
    mode_ = Mode::Opening;
    return result;
}

std::size_t LoadClient::linksOpen() const {
    std::size_t open = 0;
    for (const auto& pair : pairs_) {
        // A link counts as open from its handshake until its first read error.
        open += (pair->a.connected && !pair->a.ended) + (pair->b.connected && !pair->b.ended);
    }
    return open;
}

void LoadClient::closeAll() {
    // Runs once, whether called directly or from the destructor.
    if (closed_) return;
    closed_ = true;
    // Closing stops the read errors that follow from counting as lost links.
    mode_ = Mode::Closing;
    for (auto& pair : pairs_) {
        pair->timer.cancel();
        for (Link* link : {&pair->a, &pair->b}) {
            auto& socket = beast::get_lowest_layer(link->ws).socket();
            beast::error_code ignored;
            if (socket.is_open()) {
                // Lingering for zero seconds makes close reset the connection.
                socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
                socket.close(ignored);
            }
        }
    }
    // With the guard gone, run_for can return once the cancelled handlers have run. They refer to
    // the pairs, so they must finish before the client is destroyed.
    work_.reset();
    io_.restart();
    io_.run_for(std::chrono::seconds(5));
}

}  // namespace bench
