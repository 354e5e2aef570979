/*
 * Defines the per-player WebSocket session, templated on a plain or TLS stream. After accept, the
 * handshake ends in accepted, which joins the room table, registers the session in hub.peers, and
 * starts the ping timer and the read loop. Each message read is checked for text and rate, then
 * passed to the partner's deliver. Writes drain a queue one message at a time, and each completed
 * write may resume a paused partner. Every close goes through closeNow, which leaves the room at
 * most once; finish then marks the session done. The writing_, reading_, paused_ and closing_
 * flags record which operations are outstanding.
 */
#pragma once
// One player's WebSocket in a room: reads the player's messages and hands
// them to the partner, writes what the partner sends in order, pings, and
// ends the room when it closes. A player whose partner cannot keep up is
// not read from until the partner's queue drains, so nothing is dropped.

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

#include "net/ServerMessages.h"
#include "server/Hub.h"

namespace server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// A close with one of the server's own codes.
inline websocket::close_reason serverClose(std::uint16_t code, std::string_view reason) {
    websocket::close_reason close;
    close.code = code;
    close.reason = std::string(reason);
    return close;
}

// Each pending read, write, close, ping or timer handler holds a shared_ptr to the session, so it
// lives while any operation is outstanding. hub.open and hub.peers hold weak references only.
template <class Stream>
class WsSession : public Peer, public Closable, public std::enable_shared_from_this<WsSession<Stream>> {
public:
    // Bytes queued for this player beyond which its partner is not read.
    static constexpr std::size_t congestedBytes = 64 * 1024;

    WsSession(Hub& hub, Stream&& stream, std::unique_ptr<Admission> admission, Clock::time_point acceptedAt)
        : hub_(hub), ws_(std::move(stream)), admission_(std::move(admission)), acceptedAt_(acceptedAt),
          rate_(hub.options.maxMessagesPerSecond, Clock::now()), pingTimer_(hub.io) {}

    void accept(const Request& request, std::string code) {
        code_ = std::move(code);
        // The session is registered before the handshake, so a shutdown signal also reaches
        // sessions that are still handshaking.
        hub_.open[admission_->id()] = this->weak_from_this();
        // The stream deadline from the HTTP stage is cleared. From here on, the handshake timeout
        // and the session's own pings judge whether the peer is alive.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = hub_.options.requestTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, serverName); }));
        ws_.read_message_max(hub_.options.maxMessageBytes);
        // The callback captures a plain this, and the destructor resets it. Any pong clears both
        // the pending flag and the miss count.
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong) missedPongs_ = 0, awaitingPong_ = false;
        });
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) { self->accepted(error); });
    }

    ~WsSession() override { ws_.control_callback(); }

    // Only starts a write when none is in flight, so at most one async_write is outstanding and
    // queued messages go out in order.
    void deliver(std::shared_ptr<const std::string> message, std::optional<Clock::time_point> readAt) override {
        if (closing_) return;
        queuedBytes_ += message->size();
        queue_.push_back({std::move(message), readAt});
        if (!writing_) write();
    }

    void pairWith(std::weak_ptr<Peer> partner) override { partner_ = std::move(partner); }

    // The partner's leave has already removed this peer from the table, so only local state is
    // cleared. The close waits for the queue, so the notice goes out first. If a write is in
    // flight, onWrite closes once the queue empties.
    void partnerLeft() override {
        forgetRoom();
        if (hub_.shuttingDown) return goAway();  // everyone is told the same
        deliver(std::make_shared<const std::string>(net::serverPartnerLeft), std::nullopt);
        closeAfterWrites_ = serverClose(net::closePartnerLeft, net::closePartnerLeftReason);
        if (!writing_) closeNow(*closeAfterWrites_);
    }

    // RoomTable::expire already ended this room, so forgetRoom is used here instead of leaveRoom.
    // closeNow then finds inRoom_ false and does not call rooms.leave again.
    void expire() override {
        forgetRoom();
        ++hub_.metrics.roomsExpired;
        logEvent("room %s expired: connection %llu waited alone", shortCode().c_str(), id());
        closeNow(serverClose(net::closeRoomExpired, net::closeRoomExpiredReason));
    }

    // For example, 65,536 queued bytes are not congested, but 65,537 are.
    bool congested() const override { return queuedBytes_ > congestedBytes; }

    // A read restarts only if one was withheld, so two reads are never outstanding at once.
    void resume() override {
        if (paused_ && !closing_) {
            paused_ = false;
            read();
        }
    }

    void goAway() override { closeNow({websocket::close_code::going_away, "server shutting down"}); }

private:
    struct Outgoing {
        std::shared_ptr<const std::string> message;
        std::optional<Clock::time_point> readAt;
    };

    Hub& hub_;
    websocket::stream<Stream> ws_;
    std::unique_ptr<Admission> admission_;
    Clock::time_point acceptedAt_;
    RateLimiter rate_;
    boost::asio::steady_timer pingTimer_;
    std::string code_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> queue_;
    std::size_t queuedBytes_ = 0;
    std::weak_ptr<Peer> partner_;
    std::optional<websocket::close_reason> closeAfterWrites_;
    bool inRoom_ = false;
    bool writing_ = false;
    bool reading_ = false;
    bool paused_ = false;
    bool closing_ = false;
    bool finished_ = false;
    bool awaitingPong_ = false;
    bool pinging_ = false;
    int missedPongs_ = 0;

    unsigned long long id() const { return static_cast<unsigned long long>(admission_->id()); }
    // Enough of the code to follow a room through the log, not enough to join it.
    std::string shortCode() const { return code_.substr(0, 4) + "…"; }

    // On a failed handshake, nothing else is scheduled, so the session ends once this handler's
    // reference is released.
    void accepted(beast::error_code error) {
        if (error) {
            hub_.metrics.refuse(Refusal::BadHandshake);
            logEvent("connection %llu refused: WebSocket handshake (%s)", id(), error.message().c_str());
            return;
        }
        const auto now = Clock::now();
        hub_.metrics.handshake.observe(std::chrono::duration<double>(now - acceptedAt_).count());
        ++hub_.metrics.websocketsOpened;
        // If shutdown began during the handshake, the session closes before it ever joins a room.
        if (hub_.shuttingDown) return goAway();
        const RoomTable::Join join = hub_.rooms.join(code_, admission_->id(), now);
        switch (join.outcome) {
            case RoomTable::Outcome::Full:
                hub_.metrics.refuse(Refusal::RoomFull);
                logEvent("connection %llu refused: room %s is full", id(), shortCode().c_str());
                closeNow(serverClose(net::closeRoomFull, net::closeRoomFullReason));
                return;
            case RoomTable::Outcome::Opened:
                ++hub_.metrics.roomsOpened;
                logEvent("room %s opened by connection %llu", shortCode().c_str(), id());
                deliver(std::make_shared<const std::string>(net::serverWaiting), std::nullopt);
                break;
            case RoomTable::Outcome::Paired: {
                ++hub_.metrics.roomsPaired;
                logEvent("room %s paired: connection %llu joined %llu", shortCode().c_str(), id(),
                         static_cast<unsigned long long>(join.partner));
                // If the opener is already gone, partner_ stays empty. This player is still paired
                // in the table, and its messages are read and discarded.
                const auto opener = hub_.peer(join.partner);
                partner_ = opener;
                if (opener) {
                    opener->pairWith(this->weak_from_this());
                    opener->deliver(std::make_shared<const std::string>(net::serverPairedAsPlayer1), std::nullopt);
                }
                deliver(std::make_shared<const std::string>(net::serverPairedAsPlayer2), std::nullopt);
                break;
            }
        }
        // Reached only for Opened and Paired. A refused joiner returns earlier, so it never calls
        // rooms.leave.
        inRoom_ = true;
        hub_.peers[admission_->id()] = this->weak_from_this();
        schedulePing();
        read();
    }

    void read() {
        reading_ = true;
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            // reading_ is cleared before onRead runs, so the close handler can tell whether
            // another read is still pending.
            self->reading_ = false;
            self->onRead(error);
        });
    }

    void onRead(beast::error_code error) {
        if (error) return onReadError(error);
        const auto now = Clock::now();
        // After closeNow, reads continue and are discarded until Beast reports the close, which
        // ends in onReadError and then finish.
        if (closing_) {
            buffer_.clear();
            return read();  // until the other side's close arrives
        }
        if (!ws_.got_text()) {
            hub_.metrics.refuse(Refusal::BinaryMessage);
            logEvent("connection %llu closed: binary message", id());
            closeNow({websocket::close_code::unknown_data, "text messages only"});
            return;
        }
        if (!rate_.allow(now)) {
            hub_.metrics.refuse(Refusal::MessageRate);
            logEvent("connection %llu closed: too many messages", id());
            closeNow(serverClose(net::closeTooManyMessages, net::closeTooManyMessagesReason));
            return;
        }
        // One copy is shared with the partner's queue. now becomes its readAt, which is used for
        // the relay timing.
        auto message = std::make_shared<const std::string>(beast::buffers_to_string(buffer_.data()));
        buffer_.clear();
        const auto partner = partner_.lock();
        if (!partner) return read();  // alone in the room: there is nobody to tell
        ++hub_.metrics.messagesRelayed;
        hub_.metrics.bytesRelayed += message->size();
        partner->deliver(std::move(message), now);
        // No read is issued while paused. The partner's onWrite calls resume once its queue drops
        // to 64 KiB or less.
        if (partner->congested()) {
            paused_ = true;
            return;
        }
        read();
    }

    void onReadError(beast::error_code error) {
        if (error == websocket::error::message_too_big) {
            hub_.metrics.refuse(Refusal::MessageTooLarge);
            logEvent("connection %llu closed: message too large", id());
        } else if (error.category() == beast::error_code(websocket::error::closed).category() &&
                   error != websocket::error::closed) {
            hub_.metrics.refuse(Refusal::BadFrame);
            logEvent("connection %llu closed: bad frame (%s)", id(), error.message().c_str());
        } else if (error == boost::beast::error::timeout) {
            logEvent("connection %llu closed: close handshake timed out", id());
        }
        finish();
    }

    void write() {
        writing_ = true;
        ws_.text(true);
        // The buffer points into the string held by queue_.front(), which stays queued until
        // onWrite pops it.
        ws_.async_write(boost::asio::buffer(*queue_.front().message),
                        [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
    }

    void onWrite(beast::error_code error) {
        writing_ = false;
        if (error) {
            queue_.clear();
            queuedBytes_ = 0;
            return;  // the read side sees the connection end
        }
        const Outgoing done = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= done.message->size();
        // Only relayed messages carry readAt. Server notices are not timed.
        if (done.readAt) {
            hub_.metrics.relay.observe(std::chrono::duration<double>(Clock::now() - *done.readAt).count());
        }
        if (!queue_.empty()) {
            write();
        } else if (closeAfterWrites_) {
            closeNow(*closeAfterWrites_);
        }
        // The partner is resumed whenever this queue is no longer congested, even if the queue is
        // not yet empty.
        if (!congested()) {
            if (const auto partner = partner_.lock()) partner->resume();
        }
    }

    void closeNow(websocket::close_reason reason) {
        if (closing_) return;
        closing_ = true;
        pingTimer_.cancel();
        leaveRoom();
        ws_.async_close(reason, [self = this->shared_from_this()](beast::error_code) {
            // If a read is pending, it fails once the close completes, and onReadError calls
            // finish instead. finished_ keeps finish from running twice.
            if (!self->reading_) self->finish();
        });
        // When paused, no read was pending, so the close handler sees reading_ false and finishes
        // by itself.
        paused_ = false;  // the close reads what is left
    }

    void schedulePing() {
        pingTimer_.expires_after(hub_.options.pingInterval);
        pingTimer_.async_wait([self = this->shared_from_this()](beast::error_code error) {
            if (error || self->closing_) return;
            self->ping();
        });
    }

    void ping() {
        // For example, with missedPongs set to 3, the first tick sends a ping, and the next three
        // ticks without a pong count 1, 2 and 3. The close happens on the fourth tick.
        if (awaitingPong_ && ++missedPongs_ >= hub_.options.missedPongs) {
            logEvent("connection %llu closed: %d pings unanswered", id(), missedPongs_);
            closeNow(serverClose(net::closeNoPong, net::closeNoPongReason));
            return;
        }
        // pinging_ keeps a single async_ping in flight, even if the peer is slow.
        if (!pinging_) {
            awaitingPong_ = true;
            pinging_ = true;
            ws_.async_ping({}, [self = this->shared_from_this()](beast::error_code) { self->pinging_ = false; });
        }
        schedulePing();
    }

    // The room has ended without this player's leaving it.
    void forgetRoom() {
        inRoom_ = false;
        hub_.peers.erase(admission_->id());
        partner_.reset();
    }

    // Leaves the room (once): the partner is told and closes too.
    void leaveRoom() {
        if (!inRoom_) return;
        forgetRoom();
        // leave returns a partner only for a paired room. If this player was waiting alone, there
        // is nobody to tell.
        if (const auto partnerId = hub_.rooms.leave(admission_->id())) {
            logEvent("room %s ended: connection %llu left", shortCode().c_str(), id());
            if (const auto partner = hub_.peer(*partnerId)) partner->partnerLeft();
        } else {
            logEvent("room %s ended: its opener, connection %llu, left", shortCode().c_str(), id());
        }
    }

    void finish() {
        // finish can be reached from both the close handler and a read error; this guard makes the
        // second call do nothing.
        if (finished_) return;
        finished_ = true;
        pingTimer_.cancel();
        leaveRoom();
    }
};

}  // namespace server
