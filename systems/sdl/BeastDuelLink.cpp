#include "systems/sdl/BeastDuelLink.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "net/DuelMessages.h"
#include "net/RoomCode.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

struct BeastDuelLink::Impl {
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::optional<PlainSocket> plain;
    std::optional<TlsSocket> secure;
    std::function<void()> wake;
    std::thread thread;
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;  // the network thread's own
    bool writing = false;
    bool closing = false;

    std::mutex mutex;  // guards what follows
    std::deque<std::string> inbox;
    bool ended = false;

    net::DuelLinkEvents* events = nullptr;  // the game's thread's own
    bool endDelivered = false;

    template <class F>
    void withSocket(F&& f) {
        if (secure) {
            f(*secure);
        } else {
            f(*plain);
        }
    }

    void arrived(std::string line) {
        {
            std::lock_guard lock(mutex);
            inbox.push_back(std::move(line));
        }
        wake();
    }

    void end() {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        wake();
    }

    void read() {
        withSocket([this](auto& ws) {
            ws.async_read(buffer, [this](beast::error_code error, std::size_t) {
                if (error) return end();
                withSocket([this](auto& socket) {
                    if (socket.got_text()) arrived(beast::buffers_to_string(buffer.data()));
                });
                buffer.consume(buffer.size());
                read();
            });
        });
    }

    void write() {
        if (outbox.empty() || closing) return;
        writing = true;
        withSocket([this](auto& ws) {
            ws.text(true);
            ws.async_write(asio::buffer(outbox.front()), [this](beast::error_code error, std::size_t) {
                writing = false;
                if (error) return;  // the read side sees the end
                outbox.pop_front();
                write();
            });
        });
    }

    void shut() {
        if (closing) return;
        closing = true;
        withSocket([this](auto& ws) {
            if (!ws.is_open()) return;
            beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(2));
            ws.async_close(websocket::close_code::normal, [](beast::error_code) {});
        });
    }
};

namespace {

template <class Socket>
void handshake(Socket& ws, const net::RoomLink& server, const std::string& code, beast::error_code& result,
               bool& done) {
    ws.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, "petaricons");
    }));
    ws.async_handshake(net::hostAndPort(server), net::roomPath(code), [&](beast::error_code error) {
        result = error;
        done = true;
    });
}

}  // namespace

BeastDuelLink::BeastDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                             std::chrono::milliseconds timeout)
    : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.wake = std::move(wake);
    const std::string where = net::hostAndPort(server);
    if (server.secure) {
        s.tls.set_default_verify_paths();
        s.tls.set_verify_mode(asio::ssl::verify_peer);
        s.secure.emplace(s.io, s.tls);
        if (!SSL_set_tlsext_host_name(s.secure->next_layer().native_handle(), server.host.c_str())) {
            throw DuelConnectError("cannot name the duel server " + where + " to TLS");
        }
        s.secure->next_layer().set_verify_callback(asio::ssl::host_name_verification(server.host));
    } else {
        s.plain.emplace(s.io);
    }

    // Everything up to the WebSocket's handshake runs here, bounded by the
    // timeout as a whole.
    beast::error_code result;
    bool done = false;
    std::string step = "find";
    tcp::resolver resolver(s.io);
    resolver.async_resolve(server.host, std::to_string(server.port), [&](beast::error_code error,
                                                                          tcp::resolver::results_type found) {
        if (error) {
            result = error;
            done = true;
            return;
        }
        step = "reach";
        s.withSocket([&](auto& ws) {
            beast::get_lowest_layer(ws).expires_after(timeout);
            beast::get_lowest_layer(ws).async_connect(found, [&](beast::error_code error, const tcp::endpoint&) {
                if (error) {
                    result = error;
                    done = true;
                    return;
                }
                if (s.secure) {
                    step = "make a secure connection to";
                    s.secure->next_layer().async_handshake(asio::ssl::stream_base::client,
                                                           [&](beast::error_code error) {
                                                               if (error) {
                                                                   result = error;
                                                                   done = true;
                                                                   return;
                                                               }
                                                               step = "join a room on";
                                                               handshake(*s.secure, server, code, result, done);
                                                           });
                } else {
                    step = "join a room on";
                    handshake(*s.plain, server, code, result, done);
                }
            });
        });
    });
    s.io.run_for(timeout);
    if (!done) {
        throw DuelConnectError("no answer from the duel server " + where + " within " +
                               std::to_string(timeout.count() / 1000) + " s");
    }
    if (result) throw DuelConnectError("cannot " + step + " the duel server " + where + ": " + result.message());
    s.withSocket([](auto& ws) { beast::get_lowest_layer(ws).expires_never(); });
    s.io.restart();
    s.read();
    s.thread = std::thread([&s] { s.io.run(); });
}

BeastDuelLink::~BeastDuelLink() {
    Impl& s = *impl_;
    asio::post(s.io, [&s] {
        s.withSocket([](auto& ws) { beast::get_lowest_layer(ws).close(); });
    });
    if (s.thread.joinable()) s.thread.join();
}

void BeastDuelLink::setEvents(net::DuelLinkEvents* events) { impl_->events = events; }

void BeastDuelLink::send(std::string_view line) {
    Impl& s = *impl_;
    asio::post(s.io, [&s, text = std::string(line)] {
        s.outbox.push_back(text);
        if (!s.writing) s.write();
    });
}

void BeastDuelLink::close() {
    Impl& s = *impl_;
    asio::post(s.io, [&s] { s.shut(); });
}

void BeastDuelLink::deliver() {
    Impl& s = *impl_;
    std::deque<std::string> lines;
    bool ended = false;
    {
        std::lock_guard lock(s.mutex);
        lines.swap(s.inbox);
        ended = s.ended;
    }
    for (const std::string& line : lines) {
        if (s.events) s.events->duelLineReceived(line);
    }
    if (ended && !s.endDelivered && s.events) {
        s.endDelivered = true;
        s.events->duelLinkClosed();
    }
}

std::string newRoomCode() {
    std::random_device source;  // the system's secure source on Linux
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return net::makeRoomCode(bytes);
}

}  // namespace platform
