// The Windows build's figures, measured on the real Win32 window (under Wine
// in the cross build): the knock-back frame and its two shares, WAIT's
// lateness and its CPU use on a long wait, each beside the machine's floor;
// and the level-3 duel window's pass rate with and without gamepads.
// The same scenes as the Linux benchmarks, timed by a small harness of our
// own (median and spread of repeated runs) as Google Benchmark is not built
// for Windows here.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/Game.h"
#include "sound/SilentSound.h"
#include "support/CountingPlatform.h"
#include "support/KnockbackFrame.h"
#include "systems/win32/QpcClock.h"
#include "systems/win32/WinForm1.h"
#include "systems/win32/WinPlatform.h"

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

// Runs `body` in batches of `batch` calls, `runs` times, and prints the
// median and the 10th and 90th percentile of the time per call.
void timePerCall(const char* name, int runs, int batch, const std::function<void()>& body) {
    const platform::QpcClock qpc;
    std::vector<double> us;
    for (int r = 0; r < runs; ++r) {
        const std::int64_t start = qpc.rawCount();
        for (int i = 0; i < batch; ++i) body();
        us.push_back(qpc.millisecondsSince(start) * 1000.0 / batch);
    }
    std::printf("%-28s median %9.2f us   p10 %9.2f   p90 %9.2f   (%d x %d calls)\n", name, percentile(us, 0.5),
                percentile(us, 0.1), percentile(us, 0.9), runs, batch);
}

double processCpuSeconds() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto seconds = [](FILETIME t) {
        return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

struct Rig {
    platform::WinPlatform window{gfx::form1Window()};
    gfx::NoTextPainter text;
    gfx::Playfield PIC{gfx::fieldPicture(), text};
    gfx::Sheet CHRr{gfx::sheetPicture()};
    sound::SilentMediaLayer media;
    sound::SilentEffectPlayer effects;
    game::Game game{{window, PIC, CHRr, media, effects, "."}};
    bench::KnockbackFrame knockback;

    Rig() {
        window.setWindowEvents(&game);
        CHRr.buildMirroredHalf();
        window.showWindow();
        CHRr.makePermanent();
        window.pumpEvents();
    }

    void compose() { knockback.compose(PIC, CHRr); }
};

// Lateness: how long after the tick counter first reads baseTick + WA + 1
// WAIT returns, on the performance counter the ticks come from. (The steady
// clock of this runtime is not fine enough to time it.)
void waitLateness(Rig& r, int iterations) {
    const platform::QpcClock qpc;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const double perMs = static_cast<double>(f.QuadPart) / 1000.0;
    std::mt19937 lengths(7);
    std::vector<double> lateUs;
    for (int i = 0; i < iterations; ++i) {
        const int WA = std::uniform_int_distribution<int>(10, 100)(lengths);
        r.game.state().baseTick = r.window.ticks();
        r.game.WAIT(WA);
        const std::int64_t returned = qpc.rawCount();
        const double due = std::ceil(static_cast<double>(r.game.state().baseTick + WA + 1) * perMs);
        lateUs.push_back((static_cast<double>(returned) - due) / perMs * 1000.0);
    }
    std::printf("%-28s median %9.1f us   p99 %9.1f   max %9.1f   (%d waits of 10-100 ms)\n", "WAIT lateness",
                percentile(lateUs, 0.5), percentile(lateUs, 0.99), percentile(lateUs, 1.0), iterations);
}

// The floor under the waits: how far past a 5 ms timeout a bare sleep on the
// message queue ends (what the waits' learned margin makes up for).
void sleepOverrun(int iterations) {
    const platform::QpcClock qpc;
    std::vector<double> overUs;
    for (int i = 0; i < iterations; ++i) {
        const std::int64_t start = qpc.rawCount();
        MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        overUs.push_back((qpc.millisecondsSince(start) - 5) * 1000.0);
    }
    std::printf("%-28s median %9.1f us   p99 %9.1f   max %9.1f   (%d sleeps of 5 ms)\n",
                "floor: sleep overrun", percentile(overUs, 0.5), percentile(overUs, 0.99), percentile(overUs, 1.0),
                iterations);
}

void longWaitCpu(Rig& r) {
    double cpu = 0, wall = 0;
    for (int i = 0; i < 3; ++i) {
        const double cpu0 = processCpuSeconds();
        const std::int64_t wall0 = r.window.ticks();
        r.game.state().baseTick = wall0;
        r.game.WAIT(2000);
        cpu += processCpuSeconds() - cpu0;
        wall += static_cast<double>(r.window.ticks() - wall0) / 1000.0;
    }
    std::printf("%-28s %.2f %% of one core (3 waits of 2 s; counts this process only)\n", "WAIT 2000 CPU",
                100.0 * cpu / wall);
}

// Two pads plugged in, no button down, as a stand-in XInputGetState reports them.
DWORD WINAPI twoPadsPlugged(DWORD user, XINPUT_STATE* state) {
    if (user > 1) return ERROR_DEVICE_NOT_CONNECTED;
    *state = {};
    return ERROR_SUCCESS;
}

// The level-3 duel window's pass rate (its clock: 1500 passes to strike on
// average), out of range so every window runs its full 500 ms. Without
// gamepad support (the floor), with XInput and whatever pads it finds (none
// under Wine), and with two pads plugged in; the three take turns, window by
// window, so a busy machine weighs on each alike.
void levelThreePads() {
    struct Duel {
        const char* name;
        platform::WinPlatform window;
        bench::CountingPlatform counting{window};
        gfx::NoTextPainter text;
        gfx::Playfield PIC{gfx::fieldPicture(), text};
        gfx::Sheet CHRr{gfx::sheetPicture()};
        sound::SilentMediaLayer media;
        sound::SilentEffectPlayer effects;
        game::Game game{{counting, PIC, CHRr, media, effects, "."}};
        double seconds = 0;
        std::int64_t passes = 0;

        Duel(const char* label, bool gamepads) : name(label), window([gamepads] {
            platform::WinWindowSpec look = gfx::form1Window();
            look.gamepads = gamepads;
            return look;
        }()) {
            counting.setWindowEvents(&game);
            counting.seedRandom();
            game::GameState& st = game.state();
            st.mode = 3;
            st.x1 = 30, st.y1 = 30, st.x2 = 369, st.y2 = 269;
        }
        void run() {
            const platform::QpcClock qpc;
            game.state().baseTick = counting.ticks();
            const std::int64_t before = counting.pumps();
            const std::int64_t start = qpc.rawCount();
            game.WAI(500);
            seconds += qpc.millisecondsSince(start) / 1000.0;
            passes += counting.pumps() - before;
        }
    };
    Duel off("without pads (floor)", false), none("XInput, no pad", true), two("two pads plugged", true);
    two.window.setPadReader(&twoPadsPlugged);
    for (int round = 0; round < 6; ++round) {
        for (Duel* d : {&off, &none, &two}) d->run();
    }
    const double floor = off.passes / off.seconds;
    for (Duel* d : {&off, &none, &two}) {
        const double rate = d->passes / d->seconds;
        std::printf("%-28s %9.0f passes/s   %5.1f %% of the floor   (6 windows of 500 ms)\n",
                    (std::string("level 3, ") + d->name).c_str(), rate, 100.0 * rate / floor);
    }
}

}  // namespace

int main() {
    Rig r;
    // The floor: copying one frame's bytes, and reading the clock.
    std::vector<std::uint8_t> copy(r.PIC.image().bytes().size());
    timePerCall("floor: frame memcpy", 15, 2000, [&] {
        std::memcpy(copy.data(), r.PIC.image().bytes().data(), copy.size());
        asm volatile("" ::"r"(copy.data()) : "memory");
    });
    volatile std::int64_t sink = 0;
    timePerCall("floor: ticks()", 15, 20000, [&] { sink = r.window.ticks(); });

    timePerCall("composition", 15, 1000, [&] { r.compose(); });
    r.compose();
    timePerCall("present (GDI)", 15, 200, [&] { r.window.present(r.PIC.image()); });
    timePerCall("knock-back frame", 15, 200, [&] {
        r.compose();
        r.window.present(r.PIC.image());
    });
    sleepOverrun(100);
    waitLateness(r, 300);
    longWaitCpu(r);
    levelThreePads();
}
