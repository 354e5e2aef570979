// How fast the level 3 duel window polls on the real window. Level 3 draws
// its chance once per pass, so the pass rate is its clock: in range it needs
// 500 x 3 = 1500 passes on average to strike. Run as the game runs (gamepad
// support, no pad: the first run, which the web benchmark compares with),
// without gamepad support (pads:-1, the floor), and with two pads plugged in,
// which the pump then reads beside the keyboard.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <SDL.h>

#include "game/Game.h"
#include "support/CountingPlatform.h"
#include "sound/SilentSound.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPads.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

constexpr int kWindowMs = 500;
constexpr double kPassesToStrike = 500.0 * 3.0;

// A standard controller as SDL's virtual joystick: 6 axes, 15 buttons.
void attachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    SDL_JoystickAttachVirtualEx(&desc);
}

void LevelThreePolling(benchmark::State& state) {
    const int pads = static_cast<int>(state.range(0));
    platform::WindowSpec look = gfx::form1Window();
    look.gamepads = pads >= 0;
    platform::SdlPlatform window(look);
    for (int i = 0; i < pads; ++i) attachPad();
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
    if (window.pads()) state.counters["pad_reads_per_s"] = window.pads()->reads() / seconds;
}

BENCHMARK(LevelThreePolling)->ArgName("pads")->Arg(0)->Arg(-1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
