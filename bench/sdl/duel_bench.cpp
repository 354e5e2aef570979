// How fast the level 3 duel window polls on the real window. Level 3 draws
// its chance once per pass, so the pass rate is its clock: in range it needs
// 500 x 3 = 1500 passes on average to strike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "game/Game.h"
#include "sound/SilentSound.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

// The real platform, counting the event pumps (one per pass of the loop).
class CountingPlatform final : public platform::Platform {
public:
    explicit CountingPlatform(platform::Platform& inner) : inner_(inner) {}

    std::int64_t pumps() const { return pumps_; }

    void setWindowEvents(platform::WindowEvents* handlers) override { inner_.setWindowEvents(handlers); }
    void showWindow() override { inner_.showWindow(); }
    void present(const platform::Image& frame) override { inner_.present(frame); }
    void pumpEvents() override {
        ++pumps_;
        inner_.pumpEvents();
    }
    void waitForEvent(int timeoutMs) override { inner_.waitForEvent(timeoutMs); }
    void waitForEventUntil(std::int64_t tick) override { inner_.waitForEventUntil(tick); }
    std::int64_t ticks() override { return inner_.ticks(); }
    void seedRandom() override { inner_.seedRandom(); }
    double random() override { return inner_.random(); }
    [[noreturn]] void exitProcess() override {
        inner_.exitProcess();
        std::abort();  // not reached; the compiler cannot see through the virtual call
    }

private:
    platform::Platform& inner_;
    std::int64_t pumps_ = 0;
};

constexpr int kWindowMs = 500;
constexpr double kPassesToStrike = 500.0 * 3.0;

void LevelThreePolling(benchmark::State& state) {
    platform::SdlPlatform window(gfx::form1Window());
    CountingPlatform counting(window);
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
