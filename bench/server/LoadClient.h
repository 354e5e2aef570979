#pragma once
// The load generator's players: rooms of two WebSocket connections on
// Beast's client, all on one thread. Against the duel server the two are a
// room's players and a message goes from one to the other through the
// server; against the echo floor each one's messages come back to itself,
// and the first hands what it got back to the second, so that one round trip
// crosses a server twice either way. Messages are the game's own strike
// lines. Every run is bounded in time.

#include <boost/asio/io_context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

enum class Target { Relay, Echo };

struct PacedResult {
    std::vector<double> roundTripMicros;  // of the exchanges sent after the warm-up
    std::uint64_t sent = 0;               // exchanges, each two messages through the server
    std::uint64_t returned = 0;
    std::uint64_t outOfOrder = 0;
    double seconds = 0;                   // of sending
    double clientCpuSeconds = 0;          // while sending
    double serverCpuSeconds = 0;          // while sending
};

struct FloodResult {
    std::uint64_t received = 0;  // messages through the server within the window
    double seconds = 0;
    double clientCpuSeconds = 0;
    double serverCpuSeconds = 0;
};

class LoadClient {
public:
    LoadClient(Target target, std::uint16_t port, std::size_t pairs, std::uint64_t roomSalt);
    ~LoadClient();
    LoadClient(const LoadClient&) = delete;
    LoadClient& operator=(const LoadClient&) = delete;

    // Opens every pair within `limit`: `inFlight` at most at once, or, given
    // a `spread`, one after another evenly over it, as players who arrive
    // over a while. The number of pairs ready (both connected, and paired
    // by the server).
    std::size_t open(std::size_t inFlight, Clock::duration limit, Clock::duration spread = {});

    // Each pair starts `exchangesPerSecond` round trips a second (at an even
    // pace, each pair at a phase of its own) for `duration`, whether or not
    // the earlier ones came back; then up to `drain` for the last to return.
    // The server's CPU time while sending is read by `serverCpu`.
    PacedResult runPaced(double exchangesPerSecond, Clock::duration duration, Clock::duration warmup,
                         Clock::duration drain, const std::function<double()>& serverCpu);

    // The first `pairs` pairs send as fast as they can, both of each pair,
    // for `duration`; counts what arrives after the warm-up, and the
    // server's CPU time over the same window (read by `serverCpu`).
    FloodResult runFlood(std::size_t pairs, Clock::duration duration, Clock::duration warmup,
                         const std::function<double()>& serverCpu);

    // Connections that ended while they should have been open.
    std::size_t linksLost() const { return linksLost_; }
    std::size_t linksOpen() const;

    // Resets every connection at once (no close handshake, nothing left in
    // TIME_WAIT) and waits for their handlers to finish.
    void closeAll();

private:
    struct Link;
    struct Pair;
    enum class Mode { Opening, Paced, Flood, Closing };

    Target target_;
    std::uint16_t port_;
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    Mode mode_ = Mode::Opening;
    std::size_t nextToOpen_ = 0;
    std::size_t opening_ = 0;
    std::size_t ready_ = 0;
    std::size_t failed_ = 0;
    std::size_t linksLost_ = 0;
    bool spreading_ = false;
    bool closed_ = false;

    // Pacing and counting of the current run.
    Clock::duration period_{};
    Clock::time_point sendUntil_{};
    Clock::time_point recordFrom_{};
    Clock::time_point floodCountFrom_{};
    Clock::time_point floodCountUntil_{};
    std::size_t outstanding_ = 0;
    PacedResult paced_;
    std::uint64_t floodReceived_ = 0;

    void openNext();
    void connect(Pair& pair, Link& link);
    void settled(Pair& pair, bool ok);
    void read(Link& link);
    void received(Link& link, std::string text);
    void send(Link& link, std::string text);
    void write(Link& link);
    void tick(Pair& pair);
    void completed(Pair& pair, const std::string& text);
    template <class Done>
    void runUntil(Clock::time_point deadline, Done done);
};

}  // namespace bench
