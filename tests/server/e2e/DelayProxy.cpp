/*
 * Implements DelayProxy on one Asio io_context served by a background thread. Impl accepts on an
 * ephemeral loopback port, opens a connection to the target for each client, and starts two Pipes,
 * one per direction. Each Pipe keeps reading and queues every chunk with a due time drawn from
 * Shared's seeded generator. A single timer-then-write chain sends the queued chunks in read
 * order. Shared is used by all pipes from the io thread, and its mutex only guards the holding
 * times that heldFor copies out to the test thread.
 */
#include "DelayProxy.h"

#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace e2e {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

struct Shared;

// One direction of one connection: reads chunks from `from` as they come,
// and writes each to `to` once its time has come, in order.
class Pipe : public std::enable_shared_from_this<Pipe> {
public:
    Pipe(Shared& shared, std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to)
        : shared_(shared), from_(std::move(from)), to_(std::move(to)), timer_(from_->get_executor()) {}

    void start() { read(); }

private:
    struct Held {
        Clock::time_point readAt, dueAt;
        std::string bytes;
    };

    void read();
    void writeNext();

    Shared& shared_;
    std::shared_ptr<tcp::socket> from_, to_;
    asio::steady_timer timer_;
    // Reused for every read. Each chunk is copied into held_ before the next read is started.
    std::array<char, 4096> chunk_{};
    std::deque<Held> held_;
    // Due times never decrease, so a later chunk can never be due before an earlier one.
    Clock::time_point lastDue_{};
    // Only one timer and write chain runs per pipe, so writes on to_ never overlap.
    bool writing_ = false;
    bool ended_ = false;  // nothing more to read
};

struct Shared {
    DelayProxy::Leg leg;
    std::mt19937 random;
    std::mutex mutex;  // guards heldFor
    std::vector<std::chrono::microseconds> heldFor;

    // With delay 100 and jitter 30 this gives 70 to 130 ms. With delay 0 and jitter 30, negative
    // draws clamp to 0.
    Clock::duration nextDelay() {
        std::uniform_int_distribution<int> spread(-leg.jitterMs, leg.jitterMs);
        return std::chrono::milliseconds(std::max(0, leg.delayMs + spread(random)));
    }
};

void Pipe::read() {
    from_->async_read_some(asio::buffer(chunk_), [self = shared_from_this()](boost::system::error_code error,
                                                                            std::size_t n) {
        if (error) {
            // No further read is issued. If no write is running, writeNext half-closes at once
            // when nothing is held; otherwise the running chain does so after draining.
            self->ended_ = true;
            if (!self->writing_) self->writeNext();
            return;
        }
        const Clock::time_point now = Clock::now();
        // For example, chunk A read at 0 ms draws 130 and is due at 130. Chunk B read at 10 ms
        // draws 80, so it would be due at 90, but it is raised to 130.
        const Clock::time_point due = std::max(now + self->shared_.nextDelay(), self->lastDue_);
        self->lastDue_ = due;
        self->held_.push_back({now, due, std::string(self->chunk_.data(), n)});
        if (!self->writing_) self->writeNext();
        self->read();
    });
}

void Pipe::writeNext() {
    if (held_.empty()) {
        if (ended_) {
            boost::system::error_code ignored;
            // Passes the end of the stream on only after every held chunk has been written.
            to_->shutdown(tcp::socket::shutdown_send, ignored);
        }
        return;
    }
    writing_ = true;
    timer_.expires_at(held_.front().dueAt);
    timer_.async_wait([self = shared_from_this()](boost::system::error_code) {
        // The buffer points into held_.front(), which stays in place while reads append at the
        // back, until the handler below pops it.
        asio::async_write(*self->to_, asio::buffer(self->held_.front().bytes),
                          [self](boost::system::error_code error, std::size_t) {
                              const Held done = std::move(self->held_.front());
                              self->held_.pop_front();
                              {
                                  std::lock_guard lock(self->shared_.mutex);
                                  // Measured from read to write completion, so each time includes
                                  // the write as well as the wait.
                                  self->shared_.heldFor.push_back(
                                      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - done.readAt));
                              }
                              self->writing_ = false;
                              if (error) {
                                  // The far side is gone: so is this connection.
                                  boost::system::error_code ignored;
                                  // Closing the source makes this pipe's pending read fail, which
                                  // ends its read loop.
                                  self->from_->close(ignored);
                                  return;
                              }
                              self->writeNext();
                          });
    });
}

}  // namespace

struct DelayProxy::Impl {
    asio::io_context io;
    // Port 0 lets the system choose a free port, which port() reports.
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::uint16_t target;
    Shared shared;
    std::thread thread;

    void accept() {
        acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
            if (error) return;
            auto near = std::make_shared<tcp::socket>(std::move(socket));
            auto far = std::make_shared<tcp::socket>(io);
            far->async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), target),
                               [this, near, far](boost::system::error_code error) {
                                   // If the target refuses, the client's connection is closed at
                                   // once. The void(...) form lets the lambda return in one line.
                                   if (error) return void(near->close(error));
                                   std::make_shared<Pipe>(shared, near, far)->start();
                                   std::make_shared<Pipe>(shared, far, near)->start();
                               });
            // Re-arms for the next client. An accept error ends the loop.
            accept();
        });
    }
};

DelayProxy::DelayProxy(std::uint16_t target, Leg leg, std::uint32_t seed) : impl_(std::make_unique<Impl>()) {
    impl_->target = target;
    impl_->shared.leg = leg;
    impl_->shared.random.seed(seed);
    impl_->accept();
    // The thread starts after accept is queued, so run has work and does not return at once.
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

DelayProxy::~DelayProxy() {
    // Stopping the context makes run return, so join can finish even while connections are open.
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t DelayProxy::port() const { return impl_->acceptor.local_endpoint().port(); }

std::vector<std::chrono::microseconds> DelayProxy::heldFor() const {
    std::lock_guard lock(impl_->shared.mutex);
    // Returns a copy under the lock, since pipes append from the io thread.
    return impl_->shared.heldFor;
}

}  // namespace e2e
