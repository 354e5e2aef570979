// How fast the level 3 duel window polls on the real window. Level 3 draws
// its chance once per pass, so the pass rate is its clock: in range it needs
// 500 x 3 = 1500 passes on average to strike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "game/Game.h"
#include "support/CountingPlatform.h"
#include "sound/SilentSound.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

constexpr int kWindowMs = 500;
constexpr double kPassesToStrike = 500.0 * 3.0;

void LevelThreePolling(benchmark::State& state) {
    platform::SdlPlatform window(gfx::form1Window());
    bench::CountingPlatform counting(window);
    gfx::NoTextPainter text;
    gfx::Playfield PIC(gfx::fieldPicture(), text);
    gfx::Sheet CHRr(gfx::sheetPicture());
    sound::SilentMediaLayer media;
    sound::SilentEffectPlayer effects;
    game::Game game({counting, PIC, CHRr, media, effects, "."});
    counting.setWindowEvents(&game);
    counting.seedRandom();
    counting.showWindow();

    // Out of range, so the computer never strikes and every window runs out.
    game::GameState& st = game.state();
    st.mode = 3;
    st.x1 = 30;
    st.y1 = 30;
    st.x2 = 369;
    st.y2 = 269;

    std::int64_t passes = 0;
    double seconds = 0;
    for (auto _ : state) {
        st.baseTick = counting.ticks();
        const std::int64_t before = counting.pumps();
        const auto start = std::chrono::steady_clock::now();
        game.WAI(kWindowMs);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        passes += counting.pumps() - before;
    }
    const double rate = passes / seconds;
    state.counters["passes_per_s"] = rate;
    state.counters["mean_strike_ms"] = 1000.0 * kPassesToStrike / rate;
}

BENCHMARK(LevelThreePolling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
