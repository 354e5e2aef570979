#pragma once
// The scripted platform as the game sees it in a long run. The clock, the
// scheduled key and close events and the pump are ScriptedPlatform's; this
// layer keeps no history (a run presents hundreds of thousands of frames),
// draws random numbers from a seeded stream, and notes where the process
// exit was asked for.

#include <cstdint>
#include <functional>

#include "platform/Platform.h"
#include "platform/ScriptedPlatform.h"
#include "platform/UnitRandom.h"

namespace soak {

class SoakPlatform final : public platform::Platform, private platform::WindowEvents {
public:
    explicit SoakPlatform(std::uint64_t seed, std::int64_t startTick = 1000) : script(startTick) {
        random_.seed(seed);
    }

    platform::ScriptedPlatform script;
    // Called on every present with the frame, and before every pump.
    std::function<void(const platform::Image&)> onPresent;
    std::function<void()> beforePump;
    // Called when a close request is dispatched, before the game's own procedure.
    std::function<void()> onClose;

    double lastRandom() const { return lastRandom_; }
    std::int64_t pumps() const { return pumps_; }
    std::int64_t presents() const { return presents_; }
    bool exitedInsidePump() const { return exitedInsidePump_; }

    void setWindowEvents(platform::WindowEvents* handlers) override {
        game_ = handlers;
        script.setWindowEvents(this);
    }
    void showWindow() override { script.showWindow(); }
    void present(const platform::Image& frame) override {
        ++presents_;
        if (onPresent) onPresent(frame);
    }
    void pumpEvents() override {
        ++pumps_;
        if (beforePump) beforePump();
        insidePump_ = true;
        script.pumpEvents();
        insidePump_ = false;
    }
    void waitForEvent(int timeoutMs) override { script.waitForEvent(timeoutMs); }
    std::int64_t ticks() override { return script.ticks(); }
    void seedRandom() override {}
    double random() override { return lastRandom_ = random_.next(); }
    [[noreturn]] void exitProcess() override {
        exitedInsidePump_ = insidePump_;
        throw platform::ProcessExit{};
    }

private:
    void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift) override { game_->Form_KeyDown(KeyCode, Shift); }
    void Form_KeyUp(std::int16_t KeyCode, std::int16_t Shift) override { game_->Form_KeyUp(KeyCode, Shift); }
    void Form_Unload(std::int16_t& Cancel) override {
        if (onClose) onClose();
        game_->Form_Unload(Cancel);
    }

    platform::WindowEvents* game_ = nullptr;
    platform::UnitRandom random_;
    double lastRandom_ = 0;
    std::int64_t pumps_ = 0;
    std::int64_t presents_ = 0;
    bool insidePump_ = false;
    bool exitedInsidePump_ = false;
};

}  // namespace soak
