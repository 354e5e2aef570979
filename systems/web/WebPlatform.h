#pragma once
// The browser platform: the page's canvas, the queue its key and touch listeners
// fill, a millisecond counter on performance.now(), a clock-seeded random source.
// The game's loop never returns to the page, so the waits and the pump's
// rare yields suspend it (Asyncify) and let the page run in between.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlayerKeys.h"
#include "platform/UnitRandom.h"
#include "systems/web/WebKeyMap.h"
#include "systems/web/WebPads.h"

namespace platform {

struct WebWindowSpec {
    std::string caption;  // UTF-8; the page's title
    int clientWidth = 0;
    int clientHeight = 0;
    std::string canvasId = "screen";
    // Gamepads beside the keyboard (off only to measure what they cost).
    bool gamepads = true;
};

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const WebWindowSpec& look);

    void setWindowEvents(WindowEvents* handlers) override { handlers_ = handlers; }
    void showWindow() override;
    void present(const Image& frame) override;
    void pumpEvents() override;
    void waitForEvent(int timeoutMs) override;
    void waitForEventUntil(std::int64_t tick) override;
    void restUntilInput(std::int64_t tick) override;
    std::int64_t ticks() override;
    void seedRandom() override;
    double random() override;
    [[noreturn]] void exitProcess() override;

    // Run by every event pump after the keys: hands over what else the page
    // queued for the game (a duel room's messages).
    void setPumpHook(std::function<void()> hook) { pumpHook_ = std::move(hook); }

    // While the page is in a duel room it has one player: any key (but an
    // auto-repeat), a touch on either half and any pad's buttons hold that
    // player's key, P. Keys are the title's again once the room ends.
    void setInRoom(bool inRoom);

private:
    WebWindowSpec look_;
    WindowEvents* handlers_ = nullptr;
    WebKeyNamer keyNamer_;
    std::function<void()> pumpHook_;
    UnitRandom random_;
    bool framePresented_ = false;
    std::vector<std::uint8_t> rgba_;  // the canvas's pixels, as last presented
    // What ticks() last read, and the tick at which the page last had its
    // turn: the pump yields when the counter has moved on since then.
    std::int64_t lastTick_ = 0;
    std::int64_t pageTurnTick_ = 0;
    std::int64_t padTick_ = 0;  // the tick at which the pads were last read
    PlayerKeys keys_;
    WebPads pads_;
};

}  // namespace platform
