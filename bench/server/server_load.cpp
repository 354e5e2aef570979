// make bench-server: the duel server under load from a separate process,
// each figure beside the same figure from a bare echo server (the floor)
// measured in the same run, and the goals checked at the end. All traffic
// stays on 127.0.0.1; every phase is bounded in time.
//
// Rooms send the game's strike lines. A round trip goes from one player
// through the server to the other and back; on the floor, through the echo
// and back twice. "n msg/s a room" counts the messages through the server,
// two per round trip.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "ChildServer.h"
#include "LoadClient.h"

namespace {

using namespace std::chrono_literals;
using bench::ChildServer;
using bench::Clock;
using bench::LoadClient;
using bench::Target;

Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

struct Settings {
    std::string server = PETARI_SERVER_PROGRAM;
    std::string echo = PETARI_ECHO_PROGRAM;
    double scale = 1;  // of the connection counts, for a quick look
    double time = 1;   // of the phases' lengths
    std::vector<std::string> serverOptions;  // more, or other, options for the duel server
};

struct Side {
    Target target;
    ChildServer& server;
    std::uint64_t nextSalt;
};

double percentile(std::vector<double> values, double q) {
    if (values.empty()) return NAN;
    const auto at = static_cast<std::size_t>(std::min<double>(values.size() - 1, std::floor(q * values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

struct Latency {
    double p50 = NAN, p99 = NAN;
    std::size_t samples = 0;
    std::uint64_t sent = 0, lost = 0, outOfOrder = 0;
    double serverCpuPerMessageMicros = NAN;
    double serverBusy = NAN, clientBusy = NAN;  // share of one core while sending
};

struct Rooms {
    std::unique_ptr<LoadClient> client;
    std::size_t pairs = 0, ready = 0;
    double openSeconds = 0;
    double idleKBPerConnection = NAN;
};

Rooms openRooms(Side& side, std::size_t pairs, Clock::duration spread = {}) {
    Rooms rooms;
    rooms.pairs = pairs;
    const long before = side.server.residentKiB();
    rooms.client = std::make_unique<LoadClient>(side.target, side.server.port(), pairs, side.nextSalt);
    side.nextSalt += pairs;
    const auto start = Clock::now();
    rooms.ready = rooms.client->open(200, 60s + spread, spread);
    rooms.openSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(1s);  // let the server settle before reading its size
    const long after = side.server.residentKiB();
    rooms.idleKBPerConnection = (after - before) * 1.024 / static_cast<double>(2 * pairs);
    return rooms;
}

void closeRooms(Side& side, Rooms& rooms, std::size_t baselineDescriptors) {
    rooms.client->closeAll();
    rooms.client.reset();
    // Until the server has let go of them all.
    const auto deadline = Clock::now() + 15s;
    while (side.server.openDescriptors() > baselineDescriptors + 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
}

Latency measure(Side& side, Rooms& rooms, double messagesPerRoom, double length) {
    const double cpuBefore = side.server.cpuSeconds();
    const double sendSeconds = std::max(1.0, length);
    auto result = rooms.client->runPaced(messagesPerRoom / 2, seconds(sendSeconds), seconds(sendSeconds / 5), 10s,
                                         [&] { return side.server.cpuSeconds(); });
    const double cpu = side.server.cpuSeconds() - cpuBefore;  // sending and draining
    Latency latency;
    latency.p50 = percentile(result.roundTripMicros, 0.50) / 1000;
    latency.p99 = percentile(result.roundTripMicros, 0.99) / 1000;
    latency.samples = result.roundTripMicros.size();
    latency.sent = result.sent;
    latency.lost = result.sent - result.returned;
    latency.outOfOrder = result.outOfOrder;
    latency.serverCpuPerMessageMicros = result.returned ? cpu / (2.0 * result.returned) * 1e6 : NAN;
    latency.serverBusy = result.serverCpuSeconds / result.seconds;
    latency.clientBusy = result.clientCpuSeconds / result.seconds;
    return latency;
}

// The same measure a few times over, each figure the median of the runs':
// on a machine shared with other work one stall of another process's
// making can swamp a single run.
Latency measureRepeated(Side& side, Rooms& rooms, double messagesPerRoom, double length, int times = 3) {
    std::vector<Latency> runs;
    for (int i = 0; i < times; ++i) runs.push_back(measure(side, rooms, messagesPerRoom, length));
    const auto median = [&](double Latency::*field) {
        std::vector<double> values;
        for (const Latency& run : runs) values.push_back(run.*field);
        return percentile(values, 0.5);
    };
    Latency latency;
    latency.p50 = median(&Latency::p50);
    latency.p99 = median(&Latency::p99);
    latency.serverCpuPerMessageMicros = median(&Latency::serverCpuPerMessageMicros);
    latency.serverBusy = median(&Latency::serverBusy);
    latency.clientBusy = median(&Latency::clientBusy);
    for (const Latency& run : runs) {
        latency.samples += run.samples;
        latency.sent += run.sent;
        latency.lost += run.lost;
        latency.outOfOrder += run.outOfOrder;
    }
    return latency;
}

std::string describe(const Latency& l) {
    char text[160];
    std::snprintf(text, sizeof text, "p50 %7.3f p99 %8.3f ms lost %llu%s srv %2.0f%% %4.1f us/msg cli %2.0f%%", l.p50,
                  l.p99, static_cast<unsigned long long>(l.lost), l.outOfOrder ? " OUT OF ORDER" : "",
                  100 * l.serverBusy, l.serverCpuPerMessageMicros, 100 * l.clientBusy);
    return text;
}

void row(const char* figure, const std::string& relay, const std::string& floor) {
    std::printf("  %-36s | %-62s | %s\n", figure, relay.c_str(), floor.c_str());
    std::fflush(stdout);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

struct Goal {
    const char* text;
    bool met;
    std::string measured;
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--server") settings.server = argv[i + 1];
        else if (name == "--echo") settings.echo = argv[i + 1];
        else if (name == "--scale") settings.scale = std::stod(argv[i + 1]);
        else if (name == "--time") settings.time = std::stod(argv[i + 1]);
        else if (name == "--server-option") settings.serverOptions.push_back(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: server_load [--server PROGRAM] [--echo PROGRAM] [--scale F] [--time F] "
                                 "[--server-option OPTION]...\n");
            return 2;
        }
    }
    raiseDescriptorLimit();
    const auto pairsFor = [&](std::size_t connections) {
        return std::max<std::size_t>(1, static_cast<std::size_t>(connections * settings.scale / 2));
    };
    const auto secs = [&](double s) { return s * settings.time; };
    const auto started = Clock::now();
    std::printf("server benchmark: %ld cores, load average %s at the start\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                loadAverage().c_str());

    // The server's per-address and rate limits would refuse a load that all
    // comes from one address; the benchmark raises them.
    std::vector<std::string> serverOptions = {"--listen", "127.0.0.1:0", "--root", PETARI_EMPTY_SITE,
                                              "--max-per-address", "20000", "--max-connections", "20000",
                                              "--max-messages-per-second", "1000000"};
    serverOptions.insert(serverOptions.end(), settings.serverOptions.begin(), settings.serverOptions.end());
    ChildServer relayServer(settings.server, serverOptions);
    ChildServer echoServer(settings.echo, {"0"});
    Side relay{Target::Relay, relayServer, 0x1000};
    Side floor{Target::Echo, echoServer, 0};
    const std::size_t relayDescriptors = relayServer.openDescriptors();
    const std::size_t echoDescriptors = echoServer.openDescriptors();
    const auto baseline = [&](Side& side) { return &side == &relay ? relayDescriptors : echoDescriptors; };
    bool broken = false;

    std::printf("round trips from one player to the other and back (on the floor: through the echo twice);\n"
                "rows at 10,000, 5,000 and 1,000 connections are medians of 3 runs; srv and cli: share of one\n"
                "core the server and this client took while sending; us/msg: server CPU per message\n");
    std::printf("  %-36s | %-62s | %s\n", "figure", "relay (petaricons-server)", "floor (bare echo)");

    // The most connections: first idle (memory), then 2 and 10 msg/s a room.
    // They open over one ping interval of the server's, as players would
    // arrive, rather than all at once, so that its pings come evenly and not
    // 10,000 in one burst every 15 s; the other phases open at full speed.
    const std::size_t most = pairsFor(10000);
    Latency goalLatency[2], mostLatency[2];
    Rooms mostRooms[2];
    std::size_t lostLinks[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        Side& side = s == 0 ? relay : floor;
        mostRooms[s] = openRooms(side, most, seconds(secs(15)));
        goalLatency[s] = measureRepeated(side, mostRooms[s], 2, secs(4));
        mostLatency[s] = measureRepeated(side, mostRooms[s], 10, secs(3));
        lostLinks[s] = mostRooms[s].client->linksLost();
        closeRooms(side, mostRooms[s], baseline(side));
    }
    char text[2][160];
    for (int s = 0; s < 2; ++s) {
        std::snprintf(text[s], sizeof text[s], "%zu of %zu in %.2f s", 2 * mostRooms[s].ready, 2 * most,
                      mostRooms[s].openSeconds);
    }
    row("opened over 15 s", text[0], text[1]);
    for (int s = 0; s < 2; ++s) std::snprintf(text[s], sizeof text[s], "%.2f KB", mostRooms[s].idleKBPerConnection);
    row("memory per idle connection", text[0], text[1]);
    const std::string goalRow = "round trip, " + std::to_string(2 * most) + " conns, 2 msg/s";
    row(goalRow.c_str(), describe(goalLatency[0]), describe(goalLatency[1]));
    const std::string mostRow = "round trip, " + std::to_string(2 * most) + " conns, 10 msg/s";
    row(mostRow.c_str(), describe(mostLatency[0]), describe(mostLatency[1]));
    for (int s = 0; s < 2; ++s) {
        std::snprintf(text[s], sizeof text[s], "%zu", lostLinks[s]);
        broken = broken || mostRooms[s].ready != most;
    }
    row("connections lost while held", text[0], text[1]);

    for (const std::size_t connections : {5000, 1000}) {
        Latency latency[2];
        for (int s = 0; s < 2; ++s) {
            Side& side = s == 0 ? relay : floor;
            Rooms rooms = openRooms(side, pairsFor(connections));
            std::snprintf(text[s], sizeof text[s], "%zu of %zu in %.2f s", 2 * rooms.ready, 2 * rooms.pairs,
                          rooms.openSeconds);
            broken = broken || rooms.ready != rooms.pairs;
            latency[s] = measureRepeated(side, rooms, 10, secs(3));
            closeRooms(side, rooms, baseline(side));
        }
        const std::string opened = "opened at once, " + std::to_string(2 * pairsFor(connections)) + " conns";
        row(opened.c_str(), text[0], text[1]);
        const std::string name = "round trip, " + std::to_string(2 * pairsFor(connections)) + " conns, 10 msg/s";
        row(name.c_str(), describe(latency[0]), describe(latency[1]));
    }

    // A few pairs as fast as they can.
    double relayedPerCpuSecond = NAN;
    {
        bench::FloodResult flood[2];
        for (int s = 0; s < 2; ++s) {
            Side& side = s == 0 ? relay : floor;
            Rooms rooms = openRooms(side, 4);
            flood[s] = rooms.client->runFlood(4, seconds(secs(4)), seconds(secs(1)),
                                              [&] { return side.server.cpuSeconds(); });
            closeRooms(side, rooms, baseline(side));
            std::snprintf(text[s], sizeof text[s], "%.0f msg/s, server %.0f%% of a core, client %.0f%%",
                          flood[s].received / flood[s].seconds, 100 * flood[s].serverCpuSeconds / flood[s].seconds,
                          100 * flood[s].clientCpuSeconds / flood[s].seconds);
        }
        row("4 pairs flooding: messages", text[0], text[1]);
        for (int s = 0; s < 2; ++s) {
            const double perCpu = flood[s].received / std::max(flood[s].serverCpuSeconds, 0.01);
            if (s == 0) relayedPerCpuSecond = perCpu;
            std::snprintf(text[s], sizeof text[s], "%.0f msg per CPU-s, %.1f ms CPU per 1000 msg", perCpu, 1e6 / perCpu);
        }
        row("4 pairs flooding: server CPU", text[0], text[1]);
    }

    // Where latency breaks down: 1,000 rooms, the rate rising until the
    // relay falls behind (its median round trip past 5 ms, the queues
    // growing) or loses a message.
    std::string breakdown = "not within the sweep";
    {
        const std::size_t sweepPairs = pairsFor(2000);
        Rooms rooms[2] = {openRooms(relay, sweepPairs), openRooms(floor, sweepPairs)};
        double lastGood = 0;
        const auto sweepUntil = Clock::now() + seconds(secs(100));  // the whole run within a few minutes
        for (const double perRoom : {5.0, 7.5, 10.0, 12.5, 15.0, 17.5, 20.0, 25.0, 30.0, 40.0, 50.0, 60.0}) {
            if (Clock::now() >= sweepUntil) {
                char say[120];
                std::snprintf(say, sizeof say, "beyond %.1fk msg/s (the sweep ran out of time there)", lastGood / 1000);
                breakdown = say;
                break;
            }
            const auto behind = [](const Latency& l) { return l.lost > 0 || !(l.p50 <= 5); };
            const double total = perRoom * static_cast<double>(sweepPairs);
            Latency latency[2];
            // A step that falls behind is run again: on a shared machine one
            // stall of another process's making can hold up a whole step.
            for (int attempt = 0; attempt < 2 && (attempt == 0 || behind(latency[0])); ++attempt) {
                for (int s = 0; s < 2; ++s) latency[s] = measure(s == 0 ? relay : floor, rooms[s], perRoom, secs(3));
                char name[80];
                std::snprintf(name, sizeof name, "sweep %zu rooms x %.1f = %.1fk msg/s", sweepPairs, perRoom, total / 1000);
                row(name, describe(latency[0]), describe(latency[1]));
            }
            if (behind(latency[0])) {
                char say[160];
                std::snprintf(say, sizeof say, "between %.1fk and %.1fk msg/s in %zu rooms (the floor %s there)",
                              lastGood / 1000, total / 1000, sweepPairs, behind(latency[1]) ? "too" : "not yet");
                breakdown = say;
                break;
            }
            lastGood = total;
        }
        closeRooms(relay, rooms[0], relayDescriptors);
        closeRooms(floor, rooms[1], echoDescriptors);
    }
    std::printf("  latency breaks down %s\n", breakdown.c_str());

    const double addedP50 = goalLatency[0].p50 - goalLatency[1].p50;
    const double addedP99 = goalLatency[0].p99 - goalLatency[1].p99;
    const bool nothingLost = mostRooms[0].ready == most && lostLinks[0] == 0 && goalLatency[0].lost == 0 &&
                             mostLatency[0].lost == 0 && goalLatency[0].outOfOrder == 0 && mostLatency[0].outOfOrder == 0;
    char measured[4][120];
    std::snprintf(measured[0], sizeof measured[0], "%+.3f ms p50, %+.3f ms p99", addedP50, addedP99);
    std::snprintf(measured[1], sizeof measured[1], "%zu held, %llu + %llu messages lost, %zu dropped", 2 * mostRooms[0].ready,
                  static_cast<unsigned long long>(goalLatency[0].lost),
                  static_cast<unsigned long long>(mostLatency[0].lost), lostLinks[0]);
    std::snprintf(measured[2], sizeof measured[2], "%.2f KB", mostRooms[0].idleKBPerConnection);
    std::snprintf(measured[3], sizeof measured[3], "%.0f", relayedPerCpuSecond);
    const std::string roomsText = std::to_string(most) + " rooms at 2 msg/s: relay adds <= 0.5 ms p50, <= 5 ms p99";
    const std::string heldText = std::to_string(2 * most) + " connections held, nothing lost";
    const Goal goals[] = {
        {roomsText.c_str(), addedP50 <= 0.5 && addedP99 <= 5, measured[0]},
        {heldText.c_str(), nothingLost, measured[1]},
        {"<= 10 KB per idle connection", mostRooms[0].idleKBPerConnection <= 10, measured[2]},
        {">= 100000 relayed msg per server CPU-second", relayedPerCpuSecond >= 100000, measured[3]},
    };
    std::printf("goals (this machine, load generator beside the server):\n");
    for (const Goal& goal : goals) std::printf("  %-4s %-62s %s\n", goal.met ? "PASS" : "MISS", goal.text, goal.measured.c_str());
    std::printf("load average %s at the end; %.0f s in all\n", loadAverage().c_str(),
                std::chrono::duration<double>(Clock::now() - started).count());
    // Timing goals missed on a busy machine are reported, not failed; lost
    // messages or connections that would not open are faults.
    if (!relayServer.running() || !echoServer.running()) {
        std::printf("FAILED: a server died during the run\n");
        return 1;
    }
    if (broken || !nothingLost) {
        std::printf("FAILED: connections refused or messages lost\n");
        return 1;
    }
    return 0;
}
