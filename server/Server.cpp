/*
 * Runs one io_context on the calling thread. It accepts connections, hands each admitted socket to
 * an HTTP session over plain TCP or TLS, sweeps expired rooms on a timer, and waits for a stop
 * signal. Listener and sweepRooms keep going by rescheduling from their own handlers, and they
 * share the Hub's shutdown flag, limits, metrics and open-connection table. On a signal, the
 * acceptor and sweep stop and every open connection is told to go away. stopWhenClosed then polls
 * until all connections have closed or 1.5 seconds pass, and stops the loop so io.run returns.
 */
#include "server/Server.h"

#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/HttpSession.h"

namespace server {

namespace {

using tcp = boost::asio::ip::tcp;

// Each pending accept or retry holds a shared_ptr to the Listener, which keeps it alive. The
// acceptor it refers to belongs to runServer.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(Hub& hub, tcp::acceptor& acceptor) : hub_(hub), acceptor_(acceptor), retry_(hub.io) {}

    void accept() {
        acceptor_.async_accept([self = shared_from_this()](beast::error_code error, tcp::socket socket) {
            self->accepted(error, std::move(socket));
        });
    }

private:
    Hub& hub_;
    tcp::acceptor& acceptor_;
    boost::asio::steady_timer retry_;

    void accepted(beast::error_code error, tcp::socket socket) {
        // During shutdown, acceptor.close aborts the pending accept. Returning here issues no new
        // accept, so the Listener's last reference is released.
        if (hub_.shuttingDown || error == boost::asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors or memory for a moment: try again shortly
            // rather than spin.
            logEvent("accept failed: %s", error.message().c_str());
            retry_.expires_after(std::chrono::milliseconds(50));
            retry_.async_wait([self = shared_from_this()](beast::error_code) { self->accept(); });
            return;
        }
        // A new accept is issued only after this one is handled, so at most one accept is pending
        // at a time.
        admit(std::move(socket));
        accept();
    }

    void admit(tcp::socket socket) {
        beast::error_code ignored;
        const auto remote = socket.remote_endpoint(ignored);
        const std::string address = remote.address().to_string();
        // The limits are checked before an id or Admission exists, so a refused socket consumes no
        // id.
        const ConnectionLimits::Verdict verdict = hub_.limits.admit(address);
        if (verdict != ConnectionLimits::Verdict::Admitted) {
            const bool inAll = verdict == ConnectionLimits::Verdict::TooManyInAll;
            hub_.metrics.refuse(inAll ? Refusal::TooManyConnections : Refusal::TooManyFromAddress);
            logEvent("connection from %s refused: %s", address.c_str(),
                     inAll ? "too many connections" : "too many from this address");
            socket.close(ignored);
            return;
        }
        ++hub_.metrics.connectionsAccepted;
        // lastId is incremented before use, so the first connection gets 1, the next 2, and so on.
        // This id is also the PeerId the room table uses.
        const std::uint64_t id = ++hub_.lastId;
        logEvent("connection %llu opened from %s", static_cast<unsigned long long>(id), address.c_str());
        auto admission = std::make_unique<Admission>(hub_, address, id);
        socket.set_option(tcp::no_delay(true), ignored);
        if (hub_.tls) {
            std::make_shared<HttpSession<TlsStream>>(hub_, std::move(admission), std::move(socket), *hub_.tls)->start();
        } else {
            std::make_shared<HttpSession<PlainStream>>(hub_, std::move(admission), std::move(socket))->start();
        }
    }
};

// Ends the rooms whose opener has waited alone too long, a few times per
// wait limit and at least once a second.
void sweepRooms(Hub& hub, boost::asio::steady_timer& timer) {
    // For example, a roomWait of 2 s gives a period of 500 ms, and a roomWait of 10 s is capped at
    // 1 s.
    const auto period = std::min<Clock::duration>(std::chrono::seconds(1), hub.options.roomWait / 4);
    timer.expires_after(period);
    timer.async_wait([&hub, &timer](beast::error_code error) {
        if (error || hub.shuttingDown) return;
        // expire has already removed these rooms from the table; an opener whose connection is
        // gone yields no peer and is skipped.
        for (const PeerId opener : hub.rooms.expire(Clock::now())) {
            if (const auto peer = hub.peer(opener)) peer->expire();
        }
        sweepRooms(hub, timer);
    });
}

// Raises the soft limit on open files to the hard one, and keeps the
// connection limit within it (with room for the listener and files).
void fitDescriptorLimit(Options& options) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // The soft limit is set to the hard limit. The check below uses the raised value even if
    // setrlimit was refused.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const std::size_t spare = 64;
    // For example, a limit of 1024 caps maxConnections at 960. An unlimited or very small limit
    // leaves it unchanged.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > spare && options.maxConnections > limit.rlim_cur - spare) {
        options.maxConnections = limit.rlim_cur - spare;
        logEvent("connections limited to %zu by the limit on open files", options.maxConnections);
    }
}

void stopWhenClosed(Hub& hub, boost::asio::steady_timer& timer, Clock::time_point deadline) {
    bool anyOpen = false;
    // A weak entry that has expired belongs to a connection already destroyed, so only live
    // entries keep the server waiting.
    for (const auto& [id, connection] : hub.open) anyOpen = anyOpen || !connection.expired();
    if (!anyOpen || Clock::now() >= deadline) {
        hub.io.stop();
        return;
    }
    timer.expires_after(std::chrono::milliseconds(20));
    timer.async_wait([&hub, &timer, deadline](beast::error_code) { stopWhenClosed(hub, timer, deadline); });
}

}  // namespace

int runServer(const Options& given,
              void (*onListening)(const std::string& address, std::uint16_t port, bool tls)) {
    Options options = given;
    fitDescriptorLimit(options);
    // The concurrency hint of 1 matches the single thread that runs io.run below.
    boost::asio::io_context io(1);
    Hub hub(io, options);
    if (options.tls()) {
        hub.tls.emplace(boost::asio::ssl::context::tls_server);
        hub.tls->set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
                             boost::asio::ssl::context::no_sslv3 | boost::asio::ssl::context::no_tlsv1 |
                             boost::asio::ssl::context::no_tlsv1_1 | boost::asio::ssl::context::single_dh_use);
        hub.tls->use_certificate_chain_file(options.tlsCert);
        hub.tls->use_private_key_file(options.tlsKey, boost::asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(boost::asio::ip::make_address(options.address), options.port);
    tcp::acceptor acceptor(io);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(boost::asio::socket_base::max_listen_connections);
    // The actual port is read back from the socket, so a requested port of 0 reports the port the
    // system chose.
    const std::uint16_t port = acceptor.local_endpoint().port();
    logEvent("listening on %s:%u%s", options.address.c_str(), port, options.tls() ? " (TLS)" : "");
    if (onListening) onListening(options.address, port, options.tls());

    // The temporary shared_ptr is dropped at once; the accept handler holds the Listener from here
    // on.
    std::make_shared<Listener>(hub, acceptor)->accept();
    boost::asio::steady_timer sweep(io);
    sweepRooms(hub, sweep);

    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    boost::asio::steady_timer closing(io);
    // The handler captures locals by reference; they outlive it because io.run returns before
    // runServer's scope ends.
    signals.async_wait([&](beast::error_code error, int signal) {
        if (error) return;
        logEvent("signal %d: closing every connection", signal);
        hub.shuttingDown = true;
        beast::error_code ignored;
        acceptor.close(ignored);
        sweep.cancel();
        // Strong references are gathered first, so no goAway call runs while hub.open is being
        // walked, and each connection stays alive through its call.
        std::vector<std::shared_ptr<Closable>> everyone;
        for (const auto& [id, connection] : hub.open) {
            if (auto open = connection.lock()) everyone.push_back(std::move(open));
        }
        for (const auto& connection : everyone) connection->goAway();
        stopWhenClosed(hub, closing, Clock::now() + std::chrono::milliseconds(1500));
    });
    io.run();
    logEvent("stopped");
    return 0;
}

}  // namespace server
