// The example HAProxy configuration in front of three servers: 300 rooms
// whose players each meet on one instance; one instance stopped ends only
// its own rooms (their players told), new rooms go to the others, and the
// other rooms carry on.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <random>
#include <regex>

#include "Clients.h"
#include "ServerProcess.h"
#include "net/RoomCode.h"
#include "net/ServerMessages.h"

namespace {

using e2e::Player;
using e2e::ServerProcess;
using namespace std::chrono_literals;

// Binds port 0 on the loopback address so the kernel picks a port, reads it back and closes the
// socket, leaving the number for HAProxy to bind.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// HAProxy in the foreground with the example's configuration, its ports
// replaced by the test's and its health checks made quicker.
class HaProxy {
public:
    HaProxy(const test::TempDir& dir, std::uint16_t port, const std::vector<std::uint16_t>& instances) : port_(port) {
        std::ifstream in(PETARI_HAPROXY_EXAMPLE);
        std::stringstream text;
        text << in.rdbuf();
        std::string config = text.str();
        config = std::regex_replace(config, std::regex("127\\.0\\.0\\.1:8080"), "127.0.0.1:" + std::to_string(port));
        for (std::size_t i = 0; i < instances.size(); ++i) {
            config = std::regex_replace(config, std::regex("127\\.0\\.0\\.1:808" + std::to_string(i + 1)),
                                        "127.0.0.1:" + std::to_string(instances[i]));
        }
        // Health checks every 100 ms instead of 2 s, so a stopped instance is noticed within the
        // half second the test waits.
        config = std::regex_replace(config, std::regex("inter 2s"), "inter 100ms");
        const std::string path = dir.file("haproxy.cfg");
        std::ofstream(path) << config;
        const std::string log = dir.file("haproxy.log");
        // -db keeps HAProxy in the foreground, so pid_ is the process the destructor signals.
        std::vector<std::string> arguments = {"haproxy", "-db", "-f", path};
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output truncates the log and standard error appends to the same file.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // posix_spawnp looks haproxy up on PATH.
        const int spawned = ::posix_spawnp(&pid_, "haproxy", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) throw std::runtime_error("haproxy cannot be started: it is needed for this test");
    }
    ~HaProxy() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // Waits until HAProxy answers /healthz through an instance.
    bool ready() const {
        // Up to 100 attempts 50 ms apart, about five seconds plus the requests' own time.
        for (int i = 0; i < 100; ++i) {
            if (e2e::httpGet(port_, "/healthz").find("200 OK") != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

private:
    pid_t pid_ = 0;
    std::uint16_t port_;
};

struct Room {
    std::string code;
    // Held by pointer so each Player keeps its address while the rooms vector grows.
    std::unique_ptr<Player> opener, joiner;
};

// Opens `count` rooms through HAProxy, the joiner spelling the code in lower case.
std::vector<Room> openRooms(std::uint16_t port, int count, std::mt19937_64& random) {
    std::vector<Room> rooms;
    for (int i = 0; i < count; ++i) {
        // A fixed seed gives the same eight bytes, and so the same room codes, on every run.
        std::array<std::uint8_t, 8> bytes;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        Room room{net::makeRoomCode(bytes), nullptr, nullptr};
        std::string lower = room.code;
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        room.opener = std::make_unique<Player>(port, "/duel/" + room.code);
        // Each room is paired before the next opens: waiting for the opener, then player 2 for the
        // joiner, then player 1 for the opener.
        EXPECT_EQ(room.opener->read(), net::serverWaiting) << room.code;
        room.joiner = std::make_unique<Player>(port, "/duel/" + lower);
        EXPECT_EQ(room.joiner->read(), net::serverPairedAsPlayer2) << room.code;
        EXPECT_EQ(room.opener->read(), net::serverPairedAsPlayer1) << room.code;
        rooms.push_back(std::move(room));
    }
    return rooms;
}

// Reads an instance's room gauge from its own port, not through HAProxy.
double roomsOn(const ServerProcess& instance) { return e2e::scrapeMetrics(instance.port()).at("petaricons_rooms"); }

TEST(ScaleOut, RoomsMeetOnOneInstanceAndAStoppedInstanceEndsOnlyItsOwn) {
    test::TempDir dir;
    std::vector<std::unique_ptr<ServerProcess>> instances;
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < 3; ++i) {
        instances.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{"--max-per-address", "5000"}));
        ports.push_back(instances.back()->port());
    }
    const std::uint16_t port = freePort();
    HaProxy haproxy(dir, port, ports);
    ASSERT_TRUE(haproxy.ready());

    std::mt19937_64 random(24);
    std::vector<Room> rooms = openRooms(port, 300, random);
    std::vector<double> before;
    for (const auto& instance : instances) before.push_back(roomsOn(*instance));
    std::printf("rooms per instance: %g %g %g\n", before[0], before[1], before[2]);
    // A sum of 300 means no pair was split across instances; more than 30 on each means the rooms
    // were spread.
    EXPECT_EQ(before[0] + before[1] + before[2], 300);  // every pair met on one instance
    for (double n : before) EXPECT_GT(n, 30);

    // The first instance stops: its players are told (going away), and
    // every other room still carries messages both ways.
    ASSERT_EQ(instances[0]->terminate(2000ms), 0);
    int ended = 0, carried = 0;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        Room& room = rooms[i];
        const std::string text = "after the stop " + std::to_string(i);
        // trySend, because the opener of a room on the stopped instance may already be closed.
        room.opener->trySend(text);
        const auto got = room.joiner->read(3000ms);
        // The text getting through means the room lived on a surviving instance; the reply checks
        // the other direction too.
        if (got == text) {
            room.joiner->send("back");
            EXPECT_EQ(room.opener->read(3000ms), "back");
            ++carried;
            continue;
        }
        // Otherwise the read ended with nothing and both players got going_away.
        ++ended;
        EXPECT_FALSE(got) << room.code;
        EXPECT_EQ(room.joiner->closeCode(), static_cast<int>(boost::beast::websocket::close_code::going_away));
        EXPECT_EQ(room.opener->readUntilClosed(3000ms), static_cast<int>(boost::beast::websocket::close_code::going_away));
    }
    std::printf("after the stop: %d rooms ended, %d carried on\n", ended, carried);
    // Rooms that ended must be exactly those the first instance held before the stop.
    EXPECT_EQ(ended, before[0]);
    EXPECT_EQ(carried, before[1] + before[2]);
    EXPECT_EQ(roomsOn(*instances[1]) + roomsOn(*instances[2]), before[1] + before[2]);

    // HAProxy notices within a few checks; new rooms go to the others.
    std::this_thread::sleep_for(500ms);
    // Kept in more so its players stay connected while the gauges are read below.
    std::vector<Room> more = openRooms(port, 30, random);
    // All 30 new rooms land on the two surviving instances.
    EXPECT_EQ(roomsOn(*instances[1]) + roomsOn(*instances[2]), before[1] + before[2] + 30);
}

}  // namespace
