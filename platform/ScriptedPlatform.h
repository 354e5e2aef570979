#pragma once
// A platform for tests: a virtual clock, key and close events scheduled at
// given ticks, a random source that replays given numbers, and a record of
// every present. exitProcess() throws ProcessExit, so a test can run the
// game until a scripted close and then look at what happened.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/UnitRandom.h"

namespace platform {

struct ProcessExit {};

class ScriptedPlatform final : public Platform {
public:
    struct Present {
        std::int64_t tick;
        std::uint64_t hash;                  // of the whole frame
        std::shared_ptr<const Image> frame;  // kept only with keepFrames
    };
    struct Draw {
        std::int64_t tick;
        double value;
    };
    enum class EventKind { KeyDown, KeyUp, Close };
    struct Event {
        std::int64_t tick;
        EventKind kind;
        std::int16_t keyCode = 0;
        std::int16_t shift = 0;
    };

    explicit ScriptedPlatform(std::int64_t startTick = 1000) : now_(startTick) {}

    // --- the script ---------------------------------------------------------
    void keyDown(std::int64_t tick, std::int16_t keyCode, std::int16_t shift = 0);
    void keyUp(std::int64_t tick, std::int16_t keyCode, std::int16_t shift = 0);
    void close(std::int64_t tick);
    // Random numbers handed out in this order; after them, a fixed-seed stream.
    void queueRandom(std::initializer_list<double> values);
    // How far the clock moves on every pump (default 1 ms).
    void setPumpStep(std::int64_t ms) { pumpStep_ = ms; }
    // Whether restUntilInput sleeps until the next scripted event, as the
    // page's does, rather than to its tick, as the desktop's do (default).
    void setInputWakesOnly(bool only) { inputWakesOnly_ = only; }
    // Whether presents keep a copy of the whole frame (hash only by default).
    void setKeepFrames(bool keep) { keepFrames_ = keep; }
    // Called after every present is recorded; a test may script events here.
    std::function<void(const Present&)> onPresent;
    // Called at the start of every pump, before events are dispatched.
    std::function<void()> onPump;
    // When set, every move of the clock goes through it: given the tick the
    // clock would move to, it returns the tick it moves to instead (never
    // earlier than now), and may block first. A wait may be cut short
    // (interruptible), a pump's step may not. Tests that run two games
    // against each other keep their clocks in step with it.
    std::function<std::int64_t(std::int64_t to, bool interruptible)> clockGate;

    // --- what happened ------------------------------------------------------
    const std::vector<Present>& presents() const { return presents_; }
    const std::vector<Draw>& draws() const { return draws_; }
    int pumps() const { return pumps_; }
    // How many waits were rests past a tick (restPast), not exact ones.
    int restsPast() const { return restsPast_; }
    // How many waits slept until input (restUntilInput).
    int restsUntilInput() const { return restsUntilInput_; }
    int seeds() const { return seeds_; }
    bool shown() const { return shown_; }
    std::int64_t now() const { return now_; }
    void advance(std::int64_t ms) { now_ += ms; }

    // --- Platform -----------------------------------------------------------
    void setWindowEvents(WindowEvents* handlers) override { handlers_ = handlers; }
    void showWindow() override { shown_ = true; }
    void present(const Image& frame) override;
    void pumpEvents() override;
    void waitForEvent(int timeoutMs) override;
    void restPast(std::int64_t tick) override;
    void restUntilInput(std::int64_t tick) override;
    std::int64_t ticks() override { return now_; }
    void seedRandom() override { ++seeds_; }
    double random() override;
    [[noreturn]] void exitProcess() override { throw ProcessExit{}; }

private:
    void schedule(Event event);

    std::int64_t now_;
    std::int64_t pumpStep_ = 1;
    bool keepFrames_ = false;
    bool shown_ = false;
    int pumps_ = 0;
    int restsPast_ = 0;
    int restsUntilInput_ = 0;
    bool inputWakesOnly_ = false;
    int seeds_ = 0;
    WindowEvents* handlers_ = nullptr;
    std::deque<Event> events_;  // sorted by tick, stable
    std::deque<double> randoms_;
    UnitRandom fallback_;
    std::vector<Present> presents_;
    std::vector<Draw> draws_;
};

std::uint64_t frameHash(const Image& frame);

}  // namespace platform
