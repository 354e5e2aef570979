// Hostile clients, one after another, while a paired room keeps relaying:
// the room loses nothing and keeps its order, the server lives, and each
// refusal shows in /metrics.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "Clients.h"
#include "ServerProcess.h"
#include "net/ServerMessages.h"

namespace {

using e2e::Player;
using e2e::RawClient;
using e2e::ServerProcess;
using namespace std::chrono_literals;

// A complete upgrade request for room HHHHHHHHHHHH. It is sent as is in the frame test and edited
// in the handshake test.
const char* const upgradeRequest =
    "GET /duel/HHHHHHHHHHHH HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// Used as receive's stop condition: true once the response headers have ended.
bool headersDone(const std::string& got) { return got.find("\r\n\r\n") != std::string::npos; }

// A client frame (masked, as clients must) with any opcode and payload.
std::string frame(std::uint8_t first, std::string_view payload, bool masked = true) {
    std::string bytes(1, static_cast<char>(first));
    // The size goes straight into the low seven bits of the second byte, so payloads here must be
    // at most 125 bytes.
    bytes.push_back(static_cast<char>((masked ? 0x80 : 0) | payload.size()));
    // A fixed mask makes the framed bytes the same on every run.
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked) bytes.append(mask, 4);
    for (std::size_t i = 0; i < payload.size(); ++i) bytes.push_back(masked ? payload[i] ^ mask[i % 4] : payload[i]);
    return bytes;
}

// The close code in a server's close frame at the end of what was received.
int closeCodeIn(const std::string& got) {
    // Finds the last close-frame first byte and reads the two bytes after its length byte as a
    // big-endian code. Returns 0 when no full code follows.
    const std::size_t at = got.rfind("\x88");
    if (at == std::string::npos || at + 4 > got.size()) return 0;
    return static_cast<unsigned char>(got[at + 2]) << 8 | static_cast<unsigned char>(got[at + 3]);
}

// A room whose two players keep talking on a thread of their own, at 40
// messages a second each way (under the limit), each message read by the
// other before the next.
class RelayingRoom {
public:
    explicit RelayingRoom(std::uint16_t port) : a_(port, "/duel/RRRRRRRRRRRR"), b_(port, "/duel/RRRRRRRRRRRR") {
        // The first Player to connect opens the room and is told it is waiting. Pairing then tells
        // player 1 before player 2.
        EXPECT_EQ(a_.read(), net::serverWaiting);
        EXPECT_EQ(a_.read(), net::serverPairedAsPlayer1);
        EXPECT_EQ(b_.read(), net::serverPairedAsPlayer2);
        thread_ = std::thread([this] { talk(); });
    }
    // Stops the talk; how many messages went each way, all in order.
    int stop() {
        running_ = false;
        thread_.join();
        return exchanged_;
    }
    const std::string& fault() const { return fault_; }

private:
    Player a_, b_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    // Written only by the talk thread and read in stop after join, so the join orders the
    // accesses.
    int exchanged_ = 0;
    std::string fault_;

    void talk() {
        const auto deadline = std::chrono::steady_clock::now() + 90s;
        // Lockstep exchange: each message must reach the other side before the reply is sent, so
        // any loss or reordering stops the loop with fault_ set. The loop also ends on stop, after
        // 10000 exchanges, or after 90 s.
        for (int i = 0; running_ && i < 10000 && std::chrono::steady_clock::now() < deadline; ++i) {
            const std::string there = "a" + std::to_string(i), back = "b" + std::to_string(i);
            if (!a_.trySend(there)) return void(fault_ = "a could not send " + there);
            const auto got = b_.read();
            if (got != there) return void(fault_ = "b got " + got.value_or("nothing") + " for " + there);
            if (!b_.trySend(back)) return void(fault_ = "b could not send " + back);
            const auto gotBack = a_.read();
            if (gotBack != back) return void(fault_ = "a got " + gotBack.value_or("nothing") + " for " + back);
            exchanged_ = i + 1;
            // Pausing 25 ms per exchange keeps the rate at about 40 messages per second each way.
            std::this_thread::sleep_for(25ms);
        }
    }
};

class HostileClients : public ::testing::Test {
protected:
    // Connections from 127.0.0.1 only, so the per-address limit is raised
    // for the thousand below; it has a test of its own.
    ServerProcess server{{"--request-timeout", "1", "--max-per-address", "5000"}};
    // Members initialise in declaration order, so server is up before port is read and room
    // connects after both.
    std::uint16_t port = server.port();
    // Every test starts with a paired room already relaying, so each hostile client runs alongside
    // live traffic.
    RelayingRoom room{port};

    void TearDown() override {
        // The room keeps relaying 200 ms past the test body before it is stopped and checked,
        // along with the server's liveness and /healthz.
        std::this_thread::sleep_for(200ms);
        const int exchanged = room.stop();
        EXPECT_EQ(room.fault(), "");
        EXPECT_GT(exchanged, 5);
        EXPECT_TRUE(server.running());
        EXPECT_NE(e2e::httpGet(port, "/healthz").find("200 OK"), std::string::npos);
        std::printf("room exchanged %d messages each way in order\n", exchanged);
    }
    // at throws when the metric is absent, so a missing counter fails the test instead of reading
    // as 0.
    double metric(const std::string& name) { return e2e::scrapeMetrics(port).at(name); }
};

TEST_F(HostileClients, ASlowClientThatNeverFinishesItsHeadersIsClosed) {
    RawClient slow(port);
    const auto start = std::chrono::steady_clock::now();
    slow.send("GET / HTTP/1.1\r\n");
    // Under --request-timeout 1, a header line every 300 ms does not keep the connection open. The
    // close must come before 2.5 s have passed since the start.
    for (int i = 0; i < 3; ++i) {  // a header line now and then, never the end
        slow.send("X-Slow-" + std::to_string(i) + ": 1\r\n");
        std::this_thread::sleep_for(300ms);
    }
    slow.receiveAll(3000ms);
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(metric(e2e::refusals("request_timeout")), 1);
}

TEST_F(HostileClients, OversizedHeadersAndMessagesAreRefused) {
    RawClient big(port);
    // A single 9000-byte header line must get a 431 response and a header_too_large count.
    big.send("GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'h') + "\r\n\r\n");
    EXPECT_EQ(big.receiveAll().substr(0, 12), "HTTP/1.1 431");
    Player player(port, "/duel/BBBBBBBBBBBB");
    EXPECT_EQ(player.read(), net::serverWaiting);
    // A 1025-byte text message must draw a too_big close and a message_too_large count.
    player.trySend(std::string(1025, 'm'));
    EXPECT_EQ(player.readUntilClosed(), static_cast<int>(boost::beast::websocket::close_code::too_big));
    EXPECT_EQ(metric(e2e::refusals("header_too_large")), 1);
    EXPECT_EQ(metric(e2e::refusals("message_too_large")), 1);
}

TEST_F(HostileClients, AFloodOfTinyMessagesIsCutOff) {
    // The two players pair, so when the flooder is cut off, its partner gets the partner-left
    // close.
    Player flooder(port, "/duel/FFFFFFFFFFFF"), partner(port, "/duel/FFFFFFFFFFFF");
    int sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (sent < 100000 && std::chrono::steady_clock::now() < deadline && flooder.trySend("x")) ++sent;
    EXPECT_EQ(flooder.readUntilClosed(), net::closeTooManyMessages);
    EXPECT_EQ(partner.readUntilClosed(), net::closePartnerLeft);
    EXPECT_EQ(metric(e2e::refusals("message_rate")), 1);
    std::printf("the flooder sent %d messages before the server closed it\n", sent);
}

TEST_F(HostileClients, BinaryAndBadlyEncodedFramesAreRefused) {
    Player binary(port, "/duel/CCCCCCCCCCCC");
    binary.trySend("\x01\x02", true);
    EXPECT_EQ(binary.readUntilClosed(), static_cast<int>(boost::beast::websocket::close_code::unknown_data));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each frame goes on a raw connection after a good upgrade, because Player would not send such
    // frames.
    const Case cases[] = {
        {"reserved opcode", frame(0x83, "abc")},
        {"bad UTF-8", frame(0x81, "\xff\xfe")},
        {"unmasked", frame(0x81, "abc", false)},
        {"reserved bits", frame(0xf1, "abc")},
        {"continuation first", frame(0x80, "abc")},
    };
    for (const Case& c : cases) {
        RawClient raw(port);
        raw.send(upgradeRequest);
        const std::string response = raw.receive(3000ms, headersDone);
        ASSERT_EQ(response.substr(0, 12), "HTTP/1.1 101") << c.what;
        raw.send(c.bytes);
        const std::string rest = raw.receiveAll(3000ms);
        EXPECT_TRUE(raw.closedByServer()) << c.what;
        const int code = closeCodeIn(rest);
        EXPECT_TRUE(code == 1002 || code == 1007) << c.what << ": close code " << code;
    }
    EXPECT_EQ(metric(e2e::refusals("binary_message")), 1);
    // Each bad frame counts once, so the counter must equal the number of cases.
    EXPECT_EQ(metric(e2e::refusals("bad_frame")), std::size(cases));
}

TEST_F(HostileClients, HandshakesWithABadKeyOrVersionAreRefused) {
    const std::string good = upgradeRequest;
    // Edits the first occurrence of from in a copy of the good request.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string request = good;
        request.replace(request.find(from), from.size(), to);
        return request;
    };
    // In order: a wrong version, no version, no key, and a 60-character key.
    const std::string requests[] = {
        replaced("Sec-WebSocket-Version: 13", "Sec-WebSocket-Version: 8"),
        replaced("Sec-WebSocket-Version: 13\r\n", ""),
        replaced("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n", ""),
        replaced("dGhlIHNhbXBsZSBub25jZQ==", std::string(60, 'k')),
    };
    for (const std::string& request : requests) {
        RawClient raw(port);
        raw.send(request);
        const std::string response = raw.receive(3000ms, headersDone);
        EXPECT_TRUE(response.substr(0, 12) == "HTTP/1.1 400" || response.substr(0, 12) == "HTTP/1.1 426") << response;
    }
    EXPECT_EQ(metric(e2e::refusals("bad_handshake")), std::size(requests));
}

TEST_F(HostileClients, AThousandConnectionsOfRandomBytes) {
    std::mt19937 random(23);
    int answered = 0;
    for (int batch = 0; batch < 10; ++batch) {
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 100; ++i) {
            // Up to 100 connections from one address are open together, which is why the fixture
            // raised the per-address limit.
            auto client = std::make_unique<RawClient>(port);
            // Between 64 and 511 random bytes per client. The fixed seed 23 repeats the same bytes
            // on every run.
            std::string bytes(64 + random() % 448, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            client->send(bytes);
            clients.push_back(std::move(client));
        }
        for (auto& client : clients) {
            const std::string got = client->receiveAll(3000ms);
            answered += got.substr(0, 12) == "HTTP/1.1 400";
        }
    }
    std::printf("%d of 1000 got 400 Bad Request\n", answered);
    // At least 900 of the 1000 must get 400, and the counter must match the number seen exactly.
    EXPECT_GE(answered, 900);
    EXPECT_EQ(metric(e2e::refusals("bad_request")), answered);
    // After every raw client is destroyed, only the room's two connections and this scrape's own
    // connection remain.
    EXPECT_EQ(metric("petaricons_connections"), 3);  // the room's two and this scrape
}

TEST_F(HostileClients, TraversalAttemptsFindNothingOutside) {
    const char* const targets[] = {"/../secret.txt",     "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                                   "/sub/../../secret.txt", "//etc/passwd",    "/%2fetc/passwd",
                                   "/out.txt",           "/index.html%00.txt", "/..%5csecret.txt"};
    for (const char* target : targets) {
        const std::string response = e2e::httpGet(port, target);
        EXPECT_EQ(response.find("SECRET-OUTSIDE"), std::string::npos) << target;
        EXPECT_EQ(response.find("root:"), std::string::npos) << target;
        const std::string status = response.substr(0, 12);
        EXPECT_TRUE(status == "HTTP/1.1 400" || status == "HTTP/1.1 404") << target << ": " << status;
    }
    // Of the nine targets, one must be answered without a bad_path count, so the counter is eight.
    EXPECT_EQ(metric(e2e::refusals("bad_path")), std::size(targets) - 1);  // the link out is only not found
    // The root page must still be served after the traversal attempts.
    EXPECT_NE(e2e::httpGet(port, "/").find("the page"), std::string::npos);
}

TEST(ConnectionLimit, PerAddressAndInAllAreRefusedAndCounted) {
    // A server of its own, allowing 3 connections per address and 5 in all.
    ServerProcess server({"--max-per-address", "3", "--max-connections", "5"});
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.1"));
    // The pause lets the server register the held connections before the next one arrives.
    std::this_thread::sleep_for(200ms);
    RawClient fourthFromOne(server.port(), "127.0.0.1");
    fourthFromOne.receiveAll(2000ms);
    EXPECT_TRUE(fourthFromOne.closedByServer());
    for (int i = 0; i < 2; ++i) held.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.2"));
    std::this_thread::sleep_for(200ms);
    RawClient sixth(server.port(), "127.0.0.3");
    sixth.receiveAll(2000ms);
    EXPECT_TRUE(sixth.closedByServer());
    // Closing the held connections first keeps the scrape itself from being refused.
    held.clear();
    std::this_thread::sleep_for(200ms);
    const auto metrics = e2e::scrapeMetrics(server.port());
    EXPECT_EQ(metrics.at(e2e::refusals("too_many_from_address")), 1);
    EXPECT_EQ(metrics.at(e2e::refusals("too_many_connections")), 1);
}

}  // namespace
