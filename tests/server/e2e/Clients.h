/*
 * Test clients that reach a running server over loopback. Player wraps a Beast WebSocket and keeps
 * it single-threaded: each call starts one async operation, then runs the player's own io_context
 * for a bounded time, so it returns even when the server stays silent. RawClient writes any bytes
 * on a bare socket and reads them back with poll under a deadline. httpGet and scrapeMetrics build
 * on RawClient to fetch a page and turn /metrics into a map.
 */
#pragma once
// Clients for the server's end-to-end tests: a WebSocket player on Beast's
// client, a raw TCP client for what no proper client sends, and a reader of
// /metrics. Every wait is bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace e2e {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;
using namespace std::chrono_literals;

// One player's WebSocket. Each operation runs the client's own io_context
// for at most its time limit.
class Player {
public:
    // Throws if the TCP connect fails within 5 s. A failed handshake is kept in handshake_ instead
    // of thrown, so tests can open refused targets and inspect handshakeError.
    explicit Player(std::uint16_t port, std::string target) : ws_(io_) {
        // Control frames are seen while a read is running, so pings are counted only during reads.
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping) ++pings_;
        });
        beast::error_code error;
        beast::get_lowest_layer(ws_).expires_after(5s);
        beast::get_lowest_layer(ws_).async_connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port),
                                                   [&](beast::error_code e) { error = e; });
        run(5s);
        if (error) throw beast::system_error(error);
        // The connect deadline is cleared before the handshake, so the stream's suggested client
        // timeouts apply from here on.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.async_handshake("127.0.0.1", target, [&](beast::error_code e) { error = e; });
        run(5s);
        handshake_ = error;
    }

    bool open() const { return !handshake_ && !closed_; }
    beast::error_code handshakeError() const { return handshake_; }

    void send(const std::string& text) {
        ws_.text(true);
        ws_.write(boost::asio::buffer(text));
    }
    // Unlike send, this reports failure instead of throwing and can send binary frames. With the
    // default, trySend(text) sends a text frame.
    bool trySend(const std::string& text, bool binary = false) {
        beast::error_code error;
        ws_.binary(binary);
        ws_.write(boost::asio::buffer(text), error);
        return !error;
    }

    // The next message, or nothing when the connection closed (see
    // closeCode) or nothing came within the limit.
    std::optional<std::string> read(std::chrono::milliseconds limit = 5000ms) {
        if (closed_) return std::nullopt;
        beast::flat_buffer buffer;
        bool done = false;
        beast::error_code error;
        // The comma expression sets both flags in the handler. done stays false if the handler did
        // not run within the limit.
        ws_.async_read(buffer, [&](beast::error_code e, std::size_t) { done = true, error = e; });
        run(limit);
        if (!done) {
            // The pending read is cancelled, and the context runs for up to 1 s more so that the
            // handler completes before buffer, done and error go out of scope. The player then
            // counts as closed and timed out.
            beast::get_lowest_layer(ws_).socket().cancel();
            run(1s);
            timedOut_ = true;
            closed_ = true;
            return std::nullopt;
        }
        if (error) {
            closed_ = true;
            // After a failed read, the stream's reason holds whatever close frame the server sent.
            closeCode_ = ws_.reason().code;
            closeReason_ = std::string(ws_.reason().reason);
            return std::nullopt;
        }
        return beast::buffers_to_string(buffer.data());
    }

    // Reads until the close, skipping any messages; the close code.
    int readUntilClosed(std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!closed_ && std::chrono::steady_clock::now() < deadline) {
            // Each read gets only what is left of the overall deadline, so the whole loop stays
            // within limit.
            read(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        }
        // -1 tells a timed-out wait apart from any close code.
        return timedOut_ ? -1 : closeCode_;
    }

    void close() {
        // Best effort: the handler ignores errors, and the player counts as closed whatever
        // happened.
        ws_.async_close(websocket::close_code::normal, [](beast::error_code) {});
        run(2s);
        closed_ = true;
    }

    int closeCode() const { return closeCode_; }
    const std::string& closeReason() const { return closeReason_; }
    int pings() const { return pings_; }

private:
    boost::asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::error_code handshake_;
    bool closed_ = false;
    bool timedOut_ = false;
    int closeCode_ = 0;
    std::string closeReason_;
    int pings_ = 0;

    void run(std::chrono::milliseconds limit) {
        // run_for leaves the context stopped once it runs out of work. Without restart, the next
        // run would return at once.
        io_.restart();
        io_.run_for(limit);
    }
};

// A plain socket that sends whatever it is given.
class RawClient {
public:
    // From `source` (another loopback address) when given.
    explicit RawClient(std::uint16_t port, const char* source = nullptr) {
        // Binding to source before connect makes the server see that loopback address as the peer.
        // This lets one test appear as several clients.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (source) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            ::inet_pton(AF_INET, source, &from.sin_addr);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        // MSG_NOSIGNAL turns a send on a connection the server already closed into an error
        // instead of SIGPIPE. The result is true only when all bytes went out in one call.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes, or until the limit.
    std::string receiveAll(std::chrono::milliseconds limit = 5000ms) {
        // The predicate never says enough, so only a server close or the limit ends the read.
        return receive(limit, [](const std::string&) { return false; });
    }
    // Until `enough` says so, the server closes, or the limit.
    template <class Enough>
    std::string receive(std::chrono::milliseconds limit, Enough enough) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Reset on each call, so closedByServer describes only the latest receive.
        closedByServer_ = false;
        while (!enough(got)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd ready{fd_, POLLIN, 0};
            // Waits no longer than the time left. A poll timeout or error ends the loop without
            // counting as a server close.
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            // recv returning 0 (orderly close) or an error both count as closed by the server.
            if (n <= 0) {
                closedByServer_ = true;
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    bool closedByServer() const { return closedByServer_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByServer_ = false;
};

// One GET on a connection of its own: the whole response.
inline std::string httpGet(std::uint16_t port, const std::string& target) {
    RawClient client(port);
    // Connection: close lets receiveAll end when the server closes after its response, instead of
    // waiting out the 5 s limit.
    client.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return client.receiveAll();
}

// /metrics as name{labels} -> value.
inline std::map<std::string, double> scrapeMetrics(std::uint16_t port) {
    const std::string response = httpGet(port, "/metrics");
    std::map<std::string, double> values;
    // The body starts after the blank line that ends the headers. Each line is split at its last
    // space, so a key keeps its whole name and labels, even labels containing spaces.
    std::istringstream lines(response.substr(response.find("\r\n\r\n") + 4));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.rfind(' ');
        values[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return values;
}

// Builds the same key that scrapeMetrics produces for a refusal counter. For example,
// refusals("bad_path") gives petaricons_refusals_total{reason="bad_path"}.
inline std::string refusals(const char* reason) { return std::string("petaricons_refusals_total{reason=\"") + reason + "\"}"; }

}  // namespace e2e
