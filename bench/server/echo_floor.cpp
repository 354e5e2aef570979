// The floor the duel server's figures are read against: a bare WebSocket
// echo on Beast, one thread, nothing between reading a message and writing
// it back. Listens on 127.0.0.1 at the port given (0 picks one) and prints
// "echo-floor: serving ws://127.0.0.1:<port>/" once listening.

#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <memory>
#include <string>

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// One connection. It is kept alive only by the shared_ptr its pending handler holds, so it is
// freed once a read or write fails and no handler is left.
class Echo : public std::enable_shared_from_this<Echo> {
public:
    explicit Echo(tcp::socket socket) : ws_(std::move(socket)) {}

    void start() {
        // A message over 1024 bytes fails the read, which ends the connection.
        ws_.read_message_max(1024);
        ws_.async_accept([self = shared_from_this()](beast::error_code error) {
            if (!error) self->read();
        });
    }

private:
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;

    // Each message goes back with the same text or binary flag. The next read starts only after
    // the write is done, so one message at a time is held per connection.
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            self->ws_.text(self->ws_.got_text());
            self->ws_.async_write(self->buffer_.data(), [self](beast::error_code error, std::size_t) {
                if (error) return;
                // Cleared only after the write, because the write sent straight from the buffer.
                self->buffer_.clear();
                self->read();
            });
        });
    }
};

void accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([&acceptor](beast::error_code error, tcp::socket socket) {
        // operation_aborted means the acceptor was closed, so accepting stops. Any other error
        // skips that connection, and accepting goes on.
        if (error == boost::asio::error::operation_aborted) return;
        if (!error) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Echo>(std::move(socket))->start();
        }
        accept(acceptor);
    });
}

}  // namespace

int main(int argc, char** argv) {
    rlimit limit{};
    // The soft descriptor limit is raised to the hard one so that thousands of connections can be
    // held.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Port 0 lets the system pick one; the printed line tells which.
    const auto port = static_cast<unsigned short>(argc > 1 ? std::stoi(argv[1]) : 0);
    boost::asio::io_context io(1);
    tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    acceptor.listen(boost::asio::socket_base::max_listen_connections);
    std::printf("echo-floor: serving ws://127.0.0.1:%u/\n", acceptor.local_endpoint().port());
    // Flushed at once, so a parent reading the pipe sees the port straight away.
    std::fflush(stdout);
    accept(acceptor);
    boost::asio::signal_set signals(io, SIGTERM, SIGINT);
    // SIGTERM or SIGINT stops the loop, and the program exits with 0.
    signals.async_wait([&](beast::error_code, int) { io.stop(); });
    io.run();
    return 0;
}
