// How exactly WAIT keeps time on the real window, and what it costs the CPU
// while it waits. Needs a display (make bench runs it under Xvfb).
//
// Lateness: how long after the tick counter first reads baseTick + WA + 1 the
// wait returns. The counter's millisecond edges are located against the
// steady clock once, so the lateness is measured in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "game/Game.h"
#include "gfx/Form1.h"
#include "platform/SdlPlatform.h"
#include "sound/SilentSound.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rig {
    platform::SdlPlatform window{gfx::form1Window()};
    gfx::NoTextPainter text;
    gfx::Playfield PIC{gfx::fieldPicture(), text};
    gfx::Sheet CHRr{gfx::sheetPicture()};
    sound::SilentMediaLayer media;
    sound::SilentEffectPlayer effects;
    game::Game game{{window, PIC, CHRr, media, effects, "."}};
    Clock::time_point tickZero;  // when the counter read 0, on the steady clock

    Rig() {
        window.setWindowEvents(&game);
        window.showWindow();
        window.pumpEvents();
        // Catch the counter stepping to a new millisecond to learn its phase.
        const std::int64_t t0 = window.ticks();
        while (window.ticks() == t0) {
        }
        tickZero = Clock::now() - std::chrono::milliseconds(t0 + 1);
    }

    Clock::time_point whenTickReads(std::int64_t tick) const {
        return tickZero + std::chrono::milliseconds(tick);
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

void WaitLateness(benchmark::State& state) {
    Rig* r = rig();
    if (!r) return state.SkipWithError("no display");
    std::mt19937 lengths(7);
    std::vector<double> lateUs;
    for (auto _ : state) {
        const int WA = std::uniform_int_distribution<int>(10, 100)(lengths);
        r->game.state().baseTick = r->window.ticks();
        r->game.WAIT(WA);
        const auto returned = Clock::now();
        const auto due = r->whenTickReads(r->game.state().baseTick + WA + 1);
        lateUs.push_back(std::chrono::duration<double, std::micro>(returned - due).count());
    }
    state.counters["late_median_us"] = percentile(lateUs, 0.5);
    state.counters["late_p99_us"] = percentile(lateUs, 0.99);
    state.counters["late_max_us"] = percentile(lateUs, 1.0);
}
BENCHMARK(WaitLateness)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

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
