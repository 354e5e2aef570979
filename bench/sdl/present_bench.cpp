// What presenting a frame costs on the real window (X11 under Xvfb in `make
// bench`) at 1x, 2x and 3x, the window made at each scale in turn. The
// copy alone (into a plain buffer, no window) and a plain memcpy of as many
// bytes are measured beside it: the machine's floor in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ScaledCopy.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

void PresentAtScale(benchmark::State& state) {
    platform::WindowSpec look = gfx::form1Window();
    look.scale = static_cast<int>(state.range(0));
    try {
        platform::SdlPlatform window(look);
        window.showWindow();
        window.pumpEvents();
        // Two frames that differ only at their last shown pixel, presented
        // in turn: every present is of a new frame, found new only at the end.
        const platform::Image frames[2] = {gfx::fieldPicture(), [] {
                                               platform::Image changed = gfx::fieldPicture();
                                               changed.set(399, 296, {255, 255, 255});
                                               return changed;
                                           }()};
        int next = 0;
        for (auto _ : state) {
            window.present(frames[next]);
            next ^= 1;
        }
        window.pumpEvents();
    } catch (const platform::NoWindow& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(PresentAtScale)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void CopyOnlyAtScale(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const platform::Image frame = gfx::fieldPicture();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(400) * k * 297 * k);
    for (auto _ : state) {
        platform::copyScaled(frame, 400, 297, k, platform::PixelLayout{},
                             reinterpret_cast<std::uint8_t*>(pixels.data()), 400u * k * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(CopyOnlyAtScale)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The machine's floor for the same number of bytes written: a plain memcpy
// of the scaled frame's size.
void MemcpyFloorAtScale(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const std::vector<std::uint32_t> from(static_cast<std::size_t>(400) * k * 297 * k, 0x00102030u);
    std::vector<std::uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(MemcpyFloorAtScale)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
