#pragma once
// The real platform: one SDL window with its event queue, a 64-bit
// millisecond counter on the monotonic clock, a clock-seeded random source
// and process exit.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlayerKeys.h"
#include "platform/UnitRandom.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

class SdlPads;

struct WindowSpec {
    std::string caption;     // UTF-8
    int clientWidth = 0;
    int clientHeight = 0;
    std::span<const std::uint8_t> iconFile;  // an icon picture SDL_image can read
    // The class the desktop groups the window by (its launcher's StartupWMClass).
    std::string windowClass = "petaricons";
    // Each frame pixel is shown as a scale x scale block; 0 follows the
    // desktop's own scale setting (see DisplayScale.h).
    int scale = 0;
    // Shown fullscreen from the start (the window's place is kept for later).
    bool fullscreen = false;
    // Gamepads beside the keyboard (off only to measure what they cost).
    bool gamepads = true;
};

// Thrown when no window can be opened (no display, for instance).
struct NoWindow : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(const WindowSpec& look);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void setWindowEvents(WindowEvents* handlers) override { handlers_ = handlers; }
    void showWindow() override;
    void present(const Image& frame) override;
    void pumpEvents() override;
    void waitForEvent(int timeoutMs) override;
    void waitForEventUntil(std::int64_t tick) override;
    std::int64_t ticks() override;
    void seedRandom() override;
    double random() override;
    [[noreturn]] void exitProcess() override;

    // Runs at the start of every pump, on the game's thread: the sound's upkeep.
    void setPumpHook(std::function<void()> hook) { pumpHook_ = std::move(hook); }

    SDL_Window* window() const { return window_; }
    // The whole-pixel factor the window was made with.
    int scale() const { return scale_; }

    // Between the window and fullscreen: the frame at the largest whole
    // factor that fits the display, centred on black, the pointer hidden.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    // The gamepads, or none when SDL has no controller support here.
    const SdlPads* pads() const { return pads_.get(); }

private:
    void dispatch(const SDL_Event& event);
    bool switchesFullscreen(const SDL_Event& event);
    WindowEvents& game();
    void repaint();
    void copyToSurface(const Image& frame, SDL_Surface* screen);
    void waitOnDisplayUntil(std::chrono::steady_clock::time_point edge);

    SDL_Window* window_ = nullptr;
    WindowEvents* handlers_ = nullptr;
    std::function<void()> pumpHook_;
    UnitRandom random_;
    bool framePresented_ = false;
    SDL_Surface* shownSurface_ = nullptr;  // the window surface the last frame went to
    Image shownFrame_;                     // and that frame
    int scale_ = 1;
    int clientWidth_ = 0, clientHeight_ = 0;
    // Where and how large the frame is drawn on the window surface.
    int drawScale_ = 1, drawX_ = 0, drawY_ = 0;
    bool fullscreen_ = false;
    bool wantsFullscreen_ = false;
    bool blackPending_ = false;  // a fresh fullscreen surface is cleared first
    int windowedX_ = 0, windowedY_ = 0;
    PlayerKeys keys_;
    std::unique_ptr<SdlPads> pads_;
    int displayFd_ = -1;  // the X connection, when there is one
    // The tick counter reads whole milliseconds since this moment, so its
    // edges are known to the nanosecond.
    std::chrono::steady_clock::time_point tickZero_ = std::chrono::steady_clock::now();
    std::vector<std::uint32_t> staging_;  // for window surfaces of other pixel sizes
};

}  // namespace platform
