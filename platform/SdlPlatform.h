#pragma once
// The real platform: one SDL window with its event queue, SDL's 64-bit
// millisecond clock, a clock-seeded random source and process exit.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"
#include "platform/UnitRandom.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

struct WindowSpec {
    std::string caption;     // UTF-8
    int clientWidth = 0;
    int clientHeight = 0;
    std::span<const std::uint8_t> iconFile;  // an icon picture SDL_image can read
    // The class the desktop groups the window by (its launcher's StartupWMClass).
    std::string windowClass = "petaricons";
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
    std::int64_t ticks() override;
    void seedRandom() override;
    double random() override;
    [[noreturn]] void exitProcess() override;

    SDL_Window* window() const { return window_; }

private:
    void dispatch(const SDL_Event& event);
    void repaint();

    SDL_Window* window_ = nullptr;
    WindowEvents* handlers_ = nullptr;
    UnitRandom random_;
    bool framePresented_ = false;
};

}  // namespace platform
