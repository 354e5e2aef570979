// How exactly WAIT keeps time on the real window, and what it costs the CPU
// while it waits. Needs a display (make bench runs it under Xvfb).
//
// Lateness: how long after the tick counter first reads baseTick + WA + 1 the
// wait returns, in microseconds. Beside it, in the same run and interleaved,
// a plain absolute-deadline sleep (clock_nanosleep) to deadlines made the
// same way: the floor this machine's scheduler sets for any wake-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "game/Game.h"
#include "sound/SilentSound.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where on the steady clock the counter read 0, from the counter's steps.
// One step is bracketed by the last read that still saw the old value and
// the first that saw the new one; a read preempted mid-way only widens its
// bracket, so of several steps the narrowest one is kept.
struct TickPhase {
    Clock::time_point tickZero;
    Clock::duration bracket = Clock::duration::max();
};

TickPhase locateTickPhase(platform::Platform& p, int steps) {
    TickPhase best;
    for (int i = 0; i < steps; ++i) {
        Clock::time_point oldReadStart = Clock::now();
        const std::int64_t oldTick = p.ticks();
        std::int64_t tick = oldTick;
        Clock::time_point readStart, readEnd;
        do {
            readStart = Clock::now();
            tick = p.ticks();
            readEnd = Clock::now();
            if (tick == oldTick) oldReadStart = readStart;
        } while (tick == oldTick);
        const Clock::duration bracket = readEnd - oldReadStart;
        if (bracket < best.bracket) {
            best.bracket = bracket;
            best.tickZero = oldReadStart + bracket / 2 - std::chrono::milliseconds(tick);
        }
    }
    return best;
}

struct Rig {
    platform::SdlPlatform window{gfx::form1Window()};
    gfx::NoTextPainter text;
    gfx::Playfield PIC{gfx::fieldPicture(), text};
    gfx::Sheet CHRr{gfx::sheetPicture()};
    sound::SilentMediaLayer media;
    sound::SilentEffectPlayer effects;
    game::Game game{{window, PIC, CHRr, media, effects, "."}};

    Rig() {
        window.setWindowEvents(&game);
        window.showWindow();
        window.pumpEvents();
    }
};

Rig* rig() {
    static std::unique_ptr<Rig> made = [] {
        try {
            return std::make_unique<Rig>();
        } catch (const platform::NoWindow& e) {
            std::fprintf(stderr, "pacing_bench: no window: %s\n", e.what());
            return std::unique_ptr<Rig>();
        }
    }();
    return made.get();
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void sleepUntil(Clock::time_point when) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    const timespec until{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

// Each iteration times one WAIT and one plain sleep of the same length, in
// alternating order, so both meet the same moments of the machine's load.
void WaitVersusPlainSleep(benchmark::State& state) {
    Rig* r = rig();
    if (!r) return state.SkipWithError("no display");
    const TickPhase phase = locateTickPhase(r->window, 9);
    const auto dueAt = [&](std::int64_t tick) { return phase.tickZero + std::chrono::milliseconds(tick); };
    std::mt19937 lengths(7);
    std::vector<double> waitLate, sleepLate;
    bool waitFirst = true;
    for (auto _ : state) {
        const int WA = std::uniform_int_distribution<int>(5, 50)(lengths);
        const auto timeWait = [&] {
            r->game.state().baseTick = r->window.ticks();
            r->game.WAIT(WA);
            waitLate.push_back(microseconds(Clock::now() - dueAt(r->game.state().baseTick + WA + 1)));
        };
        const auto timeSleep = [&] {
            const Clock::time_point due = dueAt(r->window.ticks() + WA + 1);
            sleepUntil(due);
            sleepLate.push_back(microseconds(Clock::now() - due));
        };
        if (waitFirst) {
            timeWait();
            timeSleep();
        } else {
            timeSleep();
            timeWait();
        }
        waitFirst = !waitFirst;
    }
    // Located again at the end: how far the counter's phase seemed to move.
    const TickPhase after = locateTickPhase(r->window, 9);
    state.counters["wait_median_us"] = percentile(waitLate, 0.5);
    state.counters["wait_p99_us"] = percentile(waitLate, 0.99);
    state.counters["wait_max_us"] = percentile(waitLate, 1.0);
    state.counters["sleep_median_us"] = percentile(sleepLate, 0.5);
    state.counters["sleep_p99_us"] = percentile(sleepLate, 0.99);
    state.counters["sleep_max_us"] = percentile(sleepLate, 1.0);
    state.counters["p99_ratio"] = percentile(waitLate, 0.99) / std::max(1.0, percentile(sleepLate, 0.99));
    state.counters["p99_gap_us"] = percentile(waitLate, 0.99) - percentile(sleepLate, 0.99);
    state.counters["edge_bracket_us"] = microseconds(phase.bracket);
    state.counters["phase_moved_us"] = microseconds(after.tickZero - phase.tickZero);
}
BENCHMARK(WaitVersusPlainSleep)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void LongWaitCpu(benchmark::State& state) {
    Rig* r = rig();
    if (!r) return state.SkipWithError("no display");
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        const auto wall0 = Clock::now();
        r->game.state().baseTick = r->window.ticks();
        r->game.WAIT(2000);
        cpu += processCpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(Clock::now() - wall0).count();
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(LongWaitCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
