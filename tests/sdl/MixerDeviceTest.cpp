// Opening the audio device: an open that hangs past its limit, and one that
// fails, through a stand-in for SDL_mixer's open call.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>

#include "MixerFixture.h"
#include "systems/sdl/MixerDevice.h"

namespace {

using namespace std::chrono_literals;
using sound::MixerDevice;

int threadsHere() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

using MixerDeviceTest = test::MixerTest;

// The open comes back only after the game has given up on it: the device
// is gone by then, so its thread must touch nothing of it (under ASan a
// write to the freed device, or SDL's audio thread counting frames into it,
// fails the run), and it closes the output it opened.
TEST_F(MixerDeviceTest, AnOpenThatReturnsAfterItsLimitTouchesNothingOfTheDeviceAndClosesItsOutput) {
    const sound::AudioRoute routes[] = {{"", 256, ""}};
    const int before = threadsHere();
    std::latch overdue(1);
    const MixerDevice::OpenCall late = [&](int rate, std::uint16_t format, int channels, int frames, int changes) {
        overdue.wait();
        return MixerDevice::mixerOpen(rate, format, channels, frames, changes);
    };
    try {
        MixerDevice::open(routes, late, 50ms);
        ADD_FAILURE() << "a hung open was taken for a device";
    } catch (const sound::NoAudioDevice& e) {
        EXPECT_STREQ(e.what(), "the audio device did not open in time");
    }
    overdue.count_down();
    // SDL's open returns now: its thread closes the output and ends.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while ((threadsHere() > before || test::audioThreads() > 0) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(test::audioThreads(), 0) << "the output opened late is still open";
    EXPECT_EQ(threadsHere(), before) << "the opening thread never ended";
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL keeps its error text per thread: the reason must come from the thread
// that tried to open.
TEST_F(MixerDeviceTest, AFailedOpenNamesTheReasonItsOwnThreadWasGiven) {
    const sound::AudioRoute routes[] = {{"", 256, ""}};
    SDL_SetError("a stale reason on the game's thread");
    const MixerDevice::OpenCall refuse = [](int, std::uint16_t, int, int, int) {
        return SDL_SetError("the output refuses");
    };
    try {
        MixerDevice::open(routes, refuse);
        ADD_FAILURE() << "a refused open was taken for a device";
    } catch (const sound::NoAudioDevice& e) {
        EXPECT_STREQ(e.what(), "the output refuses");
    }
}

}  // namespace
