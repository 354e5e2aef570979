// How soon each machine shows a round's verdict, through the real duel
// server with one player behind a proxy that delays everything by 0, 100 or
// 300 ms each way (+-30 ms). Both games run in this one process, so every
// moment is on the one steady clock.
//
// A round needs both reports. The decisive event is the later of the two
// being made: the faster player's strike, or the other side's own report
// (its later strike, or its window closing at the faster reaction). A
// machine has both once the other's report has crossed the network, so its
// verdict is due at most one trip (that report's transit, sent to arrived)
// + 2 ms after the decisive event. "excess" is what the game itself took:
// from the moment both reports were here (its own made, the other's
// arrived) to the verdict on its screen; the goal is excess <= 2 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "DelayProxy.h"
#include "LiveDuel.h"
#include "ServerProcess.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 20;
constexpr int kJitterMs = 30;
constexpr double kGoalExcessMs = 2.0;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Each round's report as this side made it, and the other's as it arrived.
struct Reports {
    std::map<long, e2e::SteadyTime> made, arrived;
};

Reports reportsOf(const e2e::StampedLink& link) {
    const auto roundOf = [](const std::string& line) -> long {
        for (const char* kind : {"strike ", "silent "}) {
            if (line.rfind(kind, 0) == 0) return std::stol(line.substr(7));
        }
        return 0;
    };
    Reports reports;
    for (const auto& s : link.sent) {
        if (const long round = roundOf(s.line)) reports.made.emplace(round, s.at);
    }
    for (const auto& r : link.received) {
        if (const long round = roundOf(r.line)) reports.arrived.emplace(round, r.at);
    }
    return reports;
}

struct Figures {
    std::vector<double> afterDecisive, transit, excess;
};

void VerdictDelay(benchmark::State& state) {
    const int delayMs = static_cast<int>(state.range(0));
    Figures figures;
    double proxyMean = 0, proxyMax = 0;
    for (auto _ : state) {
        e2e::ServerProcess server;
        e2e::DelayProxy proxy(server.port(), {delayMs, kJitterMs}, static_cast<std::uint32_t>(delayMs + 1));
        // Player 2 is delayed and reacts 20-80 ms sooner than player 1.
        const auto slower = [](int round) { return 120 + round * 37 % 100; };
        const auto faster = [slower](int round) { return slower(round) - (20 + round * 13 % 61); };
        const std::string code = net::newRoomCode();
        e2e::LiveSide one(server.port(), code, 1, slower);
        e2e::LiveSide two(proxy.port(), code, 2, faster);
        one.roundsWanted = two.roundsWanted = kRounds;
        const auto started = Clock::now();
        e2e::playLive(one, two, 90s);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());

        const Reports reports[2] = {reportsOf(one.stamped), reportsOf(two.stamped)};
        const e2e::LiveSide* sides[2] = {&one, &two};
        // A report is made when its player's key went down, or, for a
        // window that ran out, when it was sent.
        const auto made = [&](int s, long round) {
            const e2e::LiveRound& r = sides[s]->rounds[round - 1];
            return r.pressedInTime ? std::min(r.pressed, reports[s].made.at(round)) : reports[s].made.at(round);
        };
        for (int s = 0; s < 2; ++s) {
            const Reports& mine = reports[s];
            const Reports& theirs = reports[1 - s];
            for (long round = 1; round <= kRounds; ++round) {
                if (round > static_cast<long>(sides[s]->rounds.size()) ||
                    round > static_cast<long>(sides[1 - s]->rounds.size()) || !mine.made.count(round) ||
                    !theirs.made.count(round) || !mine.arrived.count(round)) {
                    continue;
                }
                const e2e::SteadyTime own = made(s, round), other = made(1 - s, round);
                const e2e::SteadyTime arrived = mine.arrived.at(round);
                const e2e::SteadyTime decisive = std::max(own, other);
                const e2e::SteadyTime due = std::max(own, arrived);  // both reports here
                const e2e::SteadyTime shown = sides[s]->rounds[round - 1].verdictShown;
                figures.afterDecisive.push_back(ms(shown - decisive));
                figures.transit.push_back(ms(arrived - theirs.made.at(round)));
                figures.excess.push_back(ms(shown - due));
            }
        }
        const auto held = proxy.heldFor();
        for (const auto h : held) {
            proxyMean += ms(h) / static_cast<double>(held.size());
            proxyMax = std::max(proxyMax, ms(h));
        }
    }
    const auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    const auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    const auto p95 = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[(v.size() * 95 + 99) / 100 - 1];
    };
    long withinGoal = 0;
    for (std::size_t i = 0; i < figures.afterDecisive.size(); ++i) {
        withinGoal += figures.afterDecisive[i] <= figures.transit[i] + kGoalExcessMs;
    }
    const long within = std::count_if(figures.excess.begin(), figures.excess.end(),
                                      [](double e) { return e <= kGoalExcessMs; });
    state.counters["proxy_held_mean_ms"] = proxyMean;
    state.counters["proxy_held_max_ms"] = proxyMax;
    state.counters["after_decisive_mean_ms"] = mean(figures.afterDecisive);
    state.counters["after_decisive_max_ms"] = most(figures.afterDecisive);
    state.counters["trip_mean_ms"] = mean(figures.transit);
    state.counters["excess_mean_ms"] = mean(figures.excess);
    state.counters["excess_p95_ms"] = p95(figures.excess);
    state.counters["excess_max_ms"] = most(figures.excess);
    state.counters["verdicts"] = static_cast<double>(figures.excess.size());
    state.counters["within_goal"] = static_cast<double>(withinGoal);
    state.counters["excess_within_2ms"] = static_cast<double>(within);
    std::printf("delay %3d ms +-%d | proxy held %.1f ms (max %.1f) | verdict after decisive event %.1f ms "
                "(max %.1f), one trip %.1f | excess %.2f ms (p95 %.2f, max %.2f) | within trip + %.0f ms: %ld of %zu; "
                "excess within %.0f ms: %ld\n",
                delayMs, kJitterMs, proxyMean, proxyMax, mean(figures.afterDecisive), most(figures.afterDecisive),
                mean(figures.transit), mean(figures.excess), p95(figures.excess), most(figures.excess),
                kGoalExcessMs, withinGoal, figures.excess.size(), kGoalExcessMs, within);
}

BENCHMARK(VerdictDelay)->ArgName("delay_ms")->Arg(0)->Arg(100)->Arg(300)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
