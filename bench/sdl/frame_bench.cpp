// One knock-back frame as the game draws it: clear, both life bars, the
// striker and the struck fighter, then present to the real window. The
// composition and the present are also measured apart, to show the share of
// each. Needs a display (make bench runs it under Xvfb).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "gfx/Playfield.h"
#include "gfx/Sheet.h"
#include "support/KnockbackFrame.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

struct Scene {
    platform::SdlPlatform window{gfx::form1Window()};
    gfx::NoTextPainter text;
    gfx::Playfield PIC{gfx::fieldPicture(), text};
    gfx::Sheet CHRr{gfx::sheetPicture()};
    bench::KnockbackFrame knockback;

    Scene() {
        CHRr.buildMirroredHalf();
        window.showWindow();
        CHRr.makePermanent();
        window.pumpEvents();
    }

    void compose() { knockback.compose(PIC, CHRr); }
};

Scene* scene() {
    static std::unique_ptr<Scene> made = [] {
        try {
            return std::make_unique<Scene>();
        } catch (const platform::NoWindow& e) {
            std::fprintf(stderr, "frame_bench: no window: %s\n", e.what());
            return std::unique_ptr<Scene>();
        }
    }();
    return made.get();
}

void BM_Composition(benchmark::State& state) {
    Scene* s = scene();
    if (!s) return state.SkipWithError("no display");
    for (auto _ : state) {
        s->compose();
        benchmark::DoNotOptimize(s->PIC.image().bytes().data());
    }
}

void BM_Present(benchmark::State& state) {
    Scene* s = scene();
    if (!s) return state.SkipWithError("no display");
    // Two successive knock-back frames in turn: the window skips a frame it
    // already shows, so each present must be of a new one.
    s->compose();
    const platform::Image frames[2] = {s->PIC.image(), (s->compose(), s->PIC.image())};
    int next = 0;
    for (auto _ : state) {
        s->window.present(frames[next]);
        next ^= 1;
    }
}

void BM_KnockBackFrame(benchmark::State& state) {
    Scene* s = scene();
    if (!s) return state.SkipWithError("no display");
    for (auto _ : state) {
        s->compose();
        s->window.present(s->PIC.image());
    }
}

constexpr int kRepetitions = 15;

}  // namespace

BENCHMARK(BM_Composition)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_KnockBackFrame)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
