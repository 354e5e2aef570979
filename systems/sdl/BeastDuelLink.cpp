/*
 * Connects to a duel room over a WebSocket, plain or over TLS, then hands it to a network thread
 * running the io_context. The constructor drives name lookup, TCP connect, the TLS handshake and
 * the WebSocket handshake on the calling thread under one timeout, throwing DuelConnectError that
 * names the step that failed. After that, Impl's read loop passes each text message to the inbox
 * and reports the end. send, close and the destructor only post work to the io_context, so the
 * outbox and the writing and closing flags are touched on the network thread alone.
 */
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
#include <optional>
#include <thread>

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

struct BeastDuelLink::Impl {
    explicit Impl(net::DuelInbox& inbox) : inbox(inbox) {}

    net::DuelInbox& inbox;
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    // Exactly one of these two is engaged, chosen by the link's secure flag in the constructor;
    // withSocket relies on that.
    std::optional<PlainSocket> plain;
    std::optional<TlsSocket> secure;
    std::thread thread;
    // Holds one incoming message and is emptied after each, so every read starts with an empty
    // buffer.
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;  // the network thread's own
    // True while an async_write is in flight, so send does not start a second one; a Beast stream
    // allows one outstanding write.
    bool writing = false;
    bool closing = false;

    template <class F>
    void withSocket(F&& f) {
        if (secure) {
            f(*secure);
        } else {
            f(*plain);
        }
    }

    // The end, with the server's close code and reason when it closed.
    void end(const beast::error_code& error) {
        net::LinkClose how;
        // Only a close frame from the server carries a code and reason; any other error ends with
        // a default LinkClose.
        if (error == websocket::error::closed) {
            withSocket([&how](auto& ws) {
                how.code = ws.reason().code;
                how.reason = std::string(ws.reason().reason.c_str());
            });
        }
        inbox.ended(std::move(how));
    }

    void read() {
        withSocket([this](auto& ws) {
            // Text frames go to the inbox and binary ones are dropped; either way the buffer is
            // emptied and the next read starts. Any error stops the loop after one call to end.
            ws.async_read(buffer, [this](beast::error_code error, std::size_t) {
                if (error) return end(error);
                withSocket([this](auto& socket) {
                    if (socket.got_text()) inbox.arrived(beast::buffers_to_string(buffer.data()));
                });
                buffer.consume(buffer.size());
                read();
            });
        });
    }

    void write() {
        // Called again from each write's completion, so the queue drains front to back, one
        // message at a time.
        if (outbox.empty() || closing) return;
        writing = true;
        withSocket([this](auto& ws) {
            ws.text(true);
            ws.async_write(asio::buffer(outbox.front()), [this](beast::error_code error, std::size_t) {
                writing = false;
                if (error) return;  // the read side sees the end
                // Popped only after the write completes, because the buffer handed to async_write
                // points into the front string.
                outbox.pop_front();
                write();
            });
        });
    }

    void shut() {
        // A second close does nothing.
        if (closing) return;
        closing = true;
        withSocket([this](auto& ws) {
            if (!ws.is_open()) return;
            // Bounds the closing handshake to two seconds through the TCP stream's expiry.
            beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(2));
            ws.async_close(websocket::close_code::normal, [](beast::error_code) {});
        });
    }
};

namespace {

template <class Socket>
void handshake(Socket& ws, const net::RoomLink& server, const std::string& code, beast::error_code& result,
               bool& done) {
    // Every handshake request carries the game's name as its User-Agent.
    ws.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
        request.set(beast::http::field::user_agent, "petaricons");
    }));
    // The completion stores the outcome in the constructor's result and done, which are read after
    // run_for returns.
    ws.async_handshake(net::hostAndPort(server), net::roomPath(code), [&](beast::error_code error) {
        result = error;
        done = true;
    });
}

}  // namespace

BeastDuelLink::BeastDuelLink(const net::RoomLink& server, const std::string& code, std::function<void()> wake,
                             std::chrono::milliseconds timeout)
    : DesktopDuelLink(server, std::move(wake)), impl_(std::make_unique<Impl>(inbox_)) {
    Impl& s = *impl_;
    const std::string& where = this->where();
    // The peer is verified against the system's default certificates and the host name. The host
    // is also sent as the TLS server name, so the server can pick its certificate.
    if (server.secure) {
        s.tls.set_default_verify_paths();
        s.tls.set_verify_mode(asio::ssl::verify_peer);
        s.secure.emplace(s.io, s.tls);
        if (!SSL_set_tlsext_host_name(s.secure->next_layer().native_handle(), server.host.c_str())) {
            throw net::DuelConnectError("cannot name the duel server " + where + " to TLS");
        }
        s.secure->next_layer().set_verify_callback(asio::ssl::host_name_verification(server.host));
    } else {
        s.plain.emplace(s.io);
    }

    // Everything up to the WebSocket's handshake runs here, bounded by the
    // timeout as a whole.
    beast::error_code result;
    bool done = false;
    // Names the stage reached, for the error text; each completion advances it before starting the
    // next stage.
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
            // One expiry on the TCP stream covers connect, the TLS handshake and the WebSocket
            // handshake.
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
    // Runs the chain on this thread until it finishes or the timeout passes; done tells which
    // happened.
    s.io.run_for(timeout);
    if (!done) {
        throw net::DuelConnectError("no answer from the duel server " + where + " within " +
                               std::to_string(timeout.count() / 1000) + " s");
    }
    if (result) throw net::DuelConnectError("cannot " + step + " the duel server " + where + ": " + result.message());
    // The connect timeout must not cut off a live duel, so it is lifted before reading starts.
    s.withSocket([](auto& ws) { beast::get_lowest_layer(ws).expires_never(); });
    // run_for left the context stopped once it ran out of work, and it cannot run again without a
    // restart.
    s.io.restart();
    s.read();
    // From here only the network thread runs the context, kept busy by the read loop until the
    // socket closes.
    s.thread = std::thread([&s] { s.io.run(); });
}

BeastDuelLink::~BeastDuelLink() {
    Impl& s = *impl_;
    // Closing the TCP layer on the network thread fails the pending read, which ends the read
    // loop. run then runs out of work and returns, so the join completes.
    asio::post(s.io, [&s] {
        s.withSocket([](auto& ws) { beast::get_lowest_layer(ws).close(); });
    });
    if (s.thread.joinable()) s.thread.join();
}

void BeastDuelLink::send(std::string_view line) {
    Impl& s = *impl_;
    // The line is copied into the handler because the view may not outlive this call.
    asio::post(s.io, [&s, text = std::string(line)] {
        s.outbox.push_back(text);
        if (!s.writing) s.write();
    });
}

void BeastDuelLink::close() {
    Impl& s = *impl_;
    asio::post(s.io, [&s] { s.shut(); });
}

}  // namespace platform
