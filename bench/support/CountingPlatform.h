#pragma once
// The real platform, counting the event pumps (one per pass of the loop):
// the benchmarks' measure of how often the game's loop goes round.

#include <cstdint>
#include <cstdlib>

#include "platform/Platform.h"

namespace bench {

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
    void restPast(std::int64_t tick) override { inner_.restPast(tick); }
    void restUntilInput(std::int64_t tick) override { inner_.restUntilInput(tick); }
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

}  // namespace bench
