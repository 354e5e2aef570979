// The tune's costs on the game's thread: starting it when a match is chosen
// (open and play, soundfont load included), and the status query that every
// pass of a duel window makes. On SDL's dummy audio driver.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/GameState.h"
#include "platform/ExecutableDir.h"
#include "sound/Bgm.h"
#include "systems/sdl/GameSound.h"

namespace {

sound::GameSound& gameSound() {
    static sound::GameSound* sound = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The sound files lie beside the game, one folder up.
        return new sound::GameSound(platform::executableDir() + "/../..");
    }();
    return *sound;
}

void BM_BgmStart(benchmark::State& state) {
    game::GameState st;
    st.bgmFile = "data1.mid";
    for (auto _ : state) {
        state.PauseTiming();
        sound::Bgm(st, gameSound().media(), sound::BgmStop);
        state.ResumeTiming();
        sound::Bgm(st, gameSound().media(), sound::BgmStart);
    }
    if (!st.bgmOn) state.SkipWithError("the tune did not start");
    sound::Bgm(st, gameSound().media(), sound::BgmStop);
}
BENCHMARK(BM_BgmStart)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StatusQuery(benchmark::State& state) {
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, gameSound().media(), sound::BgmStart);
    char reply[80];
    for (auto _ : state) {
        benchmark::DoNotOptimize(gameSound().media().sendString("status bgm mode", reply, sizeof reply));
    }
    sound::Bgm(st, gameSound().media(), sound::BgmStop);
}
BENCHMARK(BM_StatusQuery);

// What a duel window pays per pass: the whole keep-looping command.
void BM_BgmKeepLooping(benchmark::State& state) {
    game::GameState st;
    st.bgmFile = "data1.mid";
    sound::Bgm(st, gameSound().media(), sound::BgmStart);
    for (auto _ : state) sound::Bgm(st, gameSound().media(), sound::BgmKeepLooping);
    sound::Bgm(st, gameSound().media(), sound::BgmStop);
}
BENCHMARK(BM_BgmKeepLooping);

}  // namespace

BENCHMARK_MAIN();
