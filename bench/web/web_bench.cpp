// The web side's figures, measured in the browser page bench.html: composing
// and presenting a frame, the wait's lateness, and the level 3 duel window's
// pass rate and strike delay. Each entry point is called from the page with
// ccall(..., {async: true}), since the waits and yields suspend it; samples
// go to Module.benchSamples.

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "support/CountingPlatform.h"
#include "support/KnockbackFrame.h"
#include "game/Game.h"
#include "sound/SilentSound.h"
#include "systems/web/WebForm1.h"
#include "systems/web/WebPlatform.h"

namespace {

platform::WebWindowSpec withGamepads(bool on) {
    platform::WebWindowSpec look = gfx::form1Window();
    look.gamepads = on;
    return look;
}

struct Bench {
    explicit Bench(bool gamepads = true) : window(withGamepads(gamepads)) { start(); }
    platform::WebPlatform window;
    bench::CountingPlatform counting{window};
    gfx::NoTextPainter text;
    gfx::Playfield PIC{gfx::fieldPicture(), text};
    gfx::Sheet CHRr{gfx::sheetPicture()};
    sound::SilentMediaLayer media;
    sound::SilentEffectPlayer effects;
    game::Game game{{counting, PIC, CHRr, media, effects, "."}};

    void start() {
        counting.setWindowEvents(&game);
        counting.seedRandom();
        CHRr.buildMirroredHalf();
        counting.showWindow();
    }
};

Bench& theBench() {
    static Bench* const instance = new Bench;
    return *instance;
}

// The same without gamepad support: the floor the pads' cost is read against.
Bench& benchWithoutPads() {
    static Bench* const instance = new Bench(false);
    return *instance;
}

double nowMs() { return emscripten_get_now(); }

// clang-format off
EM_JS(void, bench_sample, (double value), { (Module.benchSamples = Module.benchSamples || []).push(value); });
// clang-format on

}  // namespace

// Level 3 out of range: `windows` duel windows of 500 ms that run out.
// Returns passes per second. Named like the entry points, as it suspends
// with them.
double bench_level3_windows(Bench& b, int windows) {
    game::GameState& st = b.game.state();
    st.mode = 3;
    st.x1 = 30;
    st.y1 = 30;
    st.x2 = 369;
    st.y2 = 269;
    std::int64_t passes = 0;
    double ms = 0;
    for (int i = 0; i < windows; ++i) {
        st.baseTick = b.counting.ticks();
        const std::int64_t before = b.counting.pumps();
        const double start = nowMs();
        b.game.WAI(500);
        ms += nowMs() - start;
        passes += b.counting.pumps() - before;
    }
    return passes / (ms / 1000.0);
}

extern "C" {

// Milliseconds per knock-back frame composed and presented, over `count`.
EMSCRIPTEN_KEEPALIVE double bench_frames(int count) {
    Bench& b = theBench();
    bench::KnockbackFrame frame;
    const double start = nowMs();
    for (int i = 0; i < count; ++i) {
        frame.compose(b.PIC, b.CHRr);
        b.window.present(b.PIC.image());
    }
    return (nowMs() - start) / count;
}

// Milliseconds per knock-back frame composed alone, over `count`.
EMSCRIPTEN_KEEPALIVE double bench_compose(int count) {
    Bench& b = theBench();
    bench::KnockbackFrame frame;
    const double start = nowMs();
    for (int i = 0; i < count; ++i) frame.compose(b.PIC, b.CHRr);
    return (nowMs() - start) / count;
}

// Lateness of `count` waits of `ms` milliseconds, each a sample (ms).
EMSCRIPTEN_KEEPALIVE void bench_wait(int count, int ms) {
    Bench& b = theBench();
    for (int i = 0; i < count; ++i) {
        const std::int64_t tick = b.window.ticks() + ms;
        b.window.waitForEventUntil(tick);
        bench_sample(nowMs() - static_cast<double>(tick));
    }
}

// Level 3 out of range: `windows` duel windows of 500 ms that run out, as
// the game runs (gamepad support, and whatever pads the page lists).
// Returns passes per second.
EMSCRIPTEN_KEEPALIVE double bench_level3_rate(int windows) { return bench_level3_windows(theBench(), windows); }

// The same with no gamepad support at all: the floor.
EMSCRIPTEN_KEEPALIVE double bench_level3_rate_without_pads(int windows) {
    return bench_level3_windows(benchWithoutPads(), windows);
}

// Level 3 in range: the delay until the computer strikes in each of
// `rounds` windows, each a sample (ms).
EMSCRIPTEN_KEEPALIVE void bench_level3_strike(int rounds) {
    Bench& b = theBench();
    game::GameState& st = b.game.state();
    st.mode = 3;
    for (int i = 0; i < rounds; ++i) {
        st.x1 = 150;
        st.y1 = 120;
        st.x2 = 200;
        st.y2 = 150;
        st.act2 = 0;
        st.baseTick = b.counting.ticks();
        const double start = nowMs();
        b.game.WAI(549);
        if (st.act2 == 1) bench_sample(nowMs() - start);
    }
}

}  // extern "C"
