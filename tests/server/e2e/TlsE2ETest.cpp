// The server with a certificate of its own: https and wss on one port.

#include <gtest/gtest.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdlib>

#include "Clients.h"
#include "ServerProcess.h"
#include "net/ServerMessages.h"

namespace {

namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using e2e::beast::ssl_stream;
using e2e::beast::tcp_stream;

TEST(Tls, ServesHttpsAndPairsOverWss) {
    test::TempDir keys;
    const std::string cert = keys.file("cert.pem"), key = keys.file("key.pem");
    // The subject name is the address the client dials, and -nodes leaves the key unencrypted so
    // the server can read it without a passphrase.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                             " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl is needed to make a certificate";
    e2e::ServerProcess server({"--tls-cert", cert, "--tls-key", key});
    EXPECT_EQ(server.announcement(), "petaricons-server: serving https://127.0.0.1:" + std::to_string(server.port()) + "/\n");

    boost::asio::io_context io;
    ssl::context context(ssl::context::tls_client);
    // A self-signed certificate is its own issuer, so trusting this file lets the verify_peer
    // handshake below accept the server.
    context.load_verify_file(cert);
    // Each stream needs its own TCP connect and TLS client handshake before any HTTP or WebSocket
    // bytes; verification is switched on for the stream before the handshake.
    const auto connect = [&](ssl_stream<tcp_stream>& stream) {
        boost::beast::get_lowest_layer(stream).connect(
            e2e::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), server.port()));
        stream.set_verify_mode(ssl::verify_peer);
        stream.handshake(ssl::stream_base::client);
    };

    ssl_stream<tcp_stream> https(io, context);
    connect(https);
    http::request<http::empty_body> request{http::verb::get, "/healthz", 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(https, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(https, buffer, response);
    EXPECT_EQ(response.result(), http::status::ok);
    EXPECT_EQ(response.body(), "ok\n");

    using Wss = e2e::websocket::stream<ssl_stream<tcp_stream>>;
    // Both clients join the same duel path: the first is told to wait and then paired as player 1,
    // the second is paired as player 2.
    Wss a(io, context), b(io, context);
    for (Wss* ws : {&a, &b}) {
        connect(ws->next_layer());
        ws->handshake("127.0.0.1", "/duel/TTTTTTTTTTTT");
    }
    const auto read = [](Wss& ws) {
        boost::beast::flat_buffer incoming;
        ws.read(incoming);
        return boost::beast::buffers_to_string(incoming.data());
    };
    EXPECT_EQ(read(a), net::serverWaiting);
    EXPECT_EQ(read(a), net::serverPairedAsPlayer1);
    EXPECT_EQ(read(b), net::serverPairedAsPlayer2);
    // Text sent by b and read by a shows the server relays between the paired sockets over TLS.
    b.write(boost::asio::buffer(std::string("over tls")));
    EXPECT_EQ(read(a), "over tls");
}

}  // namespace
