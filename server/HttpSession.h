/*
 * Carries one client connection, plain or TLS, from accept until it closes or becomes a WebSocket.
 * After start, the session loops through readRequest, handle and reply while responses keep the
 * connection alive, and failed sorts read errors into quiet closes, counted refusals and error
 * replies. Each pending operation holds the session through a shared_ptr, so it ends once none is
 * pending; an upgrade moves its stream and admission into a WsSession instead.
 */
#pragma once
// One connection until it asks for a room: reads requests within the time
// limit and header size, answers them, and hands the stream to a WebSocket
// session when a request upgrades to a room.

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>

#include "server/Hub.h"
#include "server/WsSession.h"

namespace server {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
class HttpSession : public Closable, public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    template <class... StreamArgs>
    HttpSession(Hub& hub, std::unique_ptr<Admission> admission, StreamArgs&&... streamArgs)
        : hub_(hub), stream_(std::forward<StreamArgs>(streamArgs)...), admission_(std::move(admission)),
          acceptedAt_(Clock::now()) {}

    // Needs a session already owned by a shared_ptr, since it calls weak_from_this and
    // shared_from_this. The timer is armed before the TLS handshake so a stalled handshake also
    // times out; a failed handshake counts as mid-request.
    void start() {
        hub_.open[admission_->id()] = this->weak_from_this();
        beast::get_lowest_layer(stream_).expires_after(hub_.options.requestTimeout);
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            stream_.async_handshake(boost::asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (error) return self->failed(error, true);
                                        self->readRequest();
                                    });
        } else {
            readRequest();
        }
    }

    // Closing the socket ends pending operations with an error, so their handlers release the
    // session.
    void goAway() override {
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().close(ignored);
    }

private:
    Hub& hub_;
    Stream stream_;
    std::unique_ptr<Admission> admission_;
    Clock::time_point acceptedAt_;
    beast::flat_buffer buffer_;
    // A fresh parser per request, since a Beast parser reads only one message.
    std::optional<http::request_parser<http::empty_body>> parser_;

    unsigned long long id() const { return static_cast<unsigned long long>(admission_->id()); }

    void readRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(hub_.options.maxHeaderBytes));
        // A request that declares a body trips this limit; being an HTTP parse error, it is
        // answered in failed as a bad request.
        parser_->body_limit(0);
        beast::get_lowest_layer(stream_).expires_after(hub_.options.requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                             // got_some tells a client that sent part of a request from one that
                             // stayed idle between requests.
                             if (error) return self->failed(error, self->parser_->got_some());
                             self->handle(self->parser_->release());
                         });
    }

    void failed(beast::error_code error, bool midRequest) {
        // Timeouts and a client going away end without a reply; returning without a new operation
        // releases the session.
        if (error == beast::error::timeout) {
            if (midRequest) {
                hub_.metrics.refuse(Refusal::RequestTimeout);
                logEvent("connection %llu closed: request not finished in time", id());
            } else {
                logEvent("connection %llu closed: idle", id());
            }
            return;
        }
        if (error == http::error::header_limit) {
            hub_.metrics.refuse(Refusal::HeaderTooLarge);
            logEvent("connection %llu refused: header too large", id());
            return reply(std::make_shared<StringResponse>(
                plainResponse(http::status::request_header_fields_too_large, "header too large")));
        }
        if (error == http::error::end_of_stream || error == boost::asio::error::eof ||
            error == boost::asio::error::connection_reset || error == boost::asio::error::operation_aborted) {
            if (midRequest) logEvent("connection %llu closed mid-request", id());
            return;  // the client went away
        }
        // Every other HTTP parse error shares bad_target's category and gets a 400; errors of any
        // other category are transport failures and just end.
        if (error.category() != beast::error_code(http::error::bad_target).category()) {
            logEvent("connection %llu closed: %s", id(), error.message().c_str());
            return;  // the connection failed, not the request
        }
        hub_.metrics.refuse(Refusal::BadRequest);
        logEvent("connection %llu refused: bad request (%s)", id(), error.message().c_str());
        reply(std::make_shared<StringResponse>(plainResponse(http::status::bad_request, "bad request")));
    }

    void handle(Request request) {
        Answer result = answer(request, hub_.requestContext());
        if (auto* upgrade = std::get_if<UpgradeTo>(&result)) {
            // During shutdown the upgrade is dropped: nothing holds the session, so the connection
            // closes.
            if (hub_.shuttingDown) return;
            // Bytes read past the upgrade request are discarded before the stream moves.
            buffer_.consume(buffer_.size());
            auto ws = std::make_shared<WsSession<Stream>>(hub_, std::move(stream_), std::move(admission_), acceptedAt_);
            ws->accept(request, std::move(upgrade->code));
            return;
        }
        std::visit(
            [&](auto& response) {
                // The upgrade case was handled above; each response moves into a shared_ptr that
                // outlives the async write.
                if constexpr (!std::is_same_v<std::decay_t<decltype(response)>, UpgradeTo>) {
                    reply(std::make_shared<std::decay_t<decltype(response)>>(std::move(response)));
                }
            },
            result);
    }

    template <class Response>
    void reply(std::shared_ptr<Response> response) {
        ++hub_.metrics.httpResponses;
        beast::get_lowest_layer(stream_).expires_after(hub_.options.requestTimeout);
        http::async_write(stream_, *response,
                          [self = this->shared_from_this(), response](beast::error_code error, std::size_t) {
                              if (error || !response->keep_alive() || self->hub_.shuttingDown) return self->close();
                              self->readRequest();
                          });
    }

    // Only the sending side is shut down; with no operation left, the session and its stream are
    // then released.
    void close() {
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    }
};

}  // namespace server
