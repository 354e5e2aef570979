// Presenting to a real SDL window surface, on SDL's offscreen driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

// Finds the pixel's bytes from the row pitch and the bytes per pixel, copies only that many bytes
// into a zeroed word, and lets SDL_GetRGB decode them by the surface's own format.
platform::Rgb surfacePixel(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    SDL_memcpy(&value, p, s->format->BytesPerPixel);
    platform::Rgb c;
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
}

// A frame whose every row has its own colour, so a cut or shifted copy shows.
platform::Image stripedFrame(std::uint8_t blue) {
    // Red is the row and green is half the column, so pixel (10, 20) is {20, 5, blue}; the blue
    // argument tells two frames apart.
    platform::Image frame(400, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) frame.set(x, y, {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x / 2), blue});
    }
    return frame;
}

struct PresentTest : ::testing::Test {
    // The driver is chosen before the window is built; a NoWindow turns into a test failure, and
    // FAIL returns from SetUp, so showWindow is not reached.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        try {
            window.emplace(gfx::form1Window());
        } catch (const platform::NoWindow& e) {
            FAIL() << "no window on SDL's offscreen driver: " << e.what();
        }
        window->showWindow();
    }
    void TearDown() override { window.reset(); }

    SDL_Surface* shown() { return SDL_GetWindowSurface(window->window()); }
    // Only rows 0 to 296 are compared, the client height; the first mismatch stops the check and
    // reports its x,y.
    void expectShown(const platform::Image& frame) {
        SDL_Surface* s = shown();
        for (int y = 0; y < 297; ++y) {
            for (int x = 0; x < 400; ++x) ASSERT_EQ(surfacePixel(s, x, y), frame.at(x, y)) << x << "," << y;
        }
    }

    std::optional<platform::SdlPlatform> window;
};

// The frame is 300 rows but the client area is 297, so the surface is expected to hold exactly the
// top 297 rows.
TEST_F(PresentTest, TheClientAreaIs400By297AndShowsTheFrameUnscaled) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 297);
    EXPECT_EQ(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "ペタリコンズ");

    window->present(stripedFrame(7));
    EXPECT_EQ(shown()->h, 297) << "rows 297 to 299 are cut, not squeezed";
    expectShown(stripedFrame(7));
}

// Assigning a new frame to PIC after present must leave the window as it was, even after an expose
// makes the pump repaint; only the second present shows the blue-200 frame.
TEST_F(PresentTest, DrawingAfterAPresentStaysOffScreenEvenWhenTheWindowRepaints) {
    platform::Image PIC = stripedFrame(7);
    window->present(PIC);
    PIC = stripedFrame(200);

    // The window ID routes the synthetic expose to this window when pumpEvents handles it.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window->window());
    SDL_PushEvent(&exposed);
    window->pumpEvents();
    expectShown(stripedFrame(7));

    window->present(PIC);
    expectShown(stripedFrame(200));
}

// Scale 2 doubles both sides to 800 x 594; surface pixel (5, 3) must show frame pixel (2, 1), and
// the check runs after the expose-driven repaint.
TEST(ScaledPresentTest, AtTwiceTheScaleEachFramePixelIsATwoByTwoBlockAlsoAfterARepaint) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::WindowSpec look = gfx::form1Window();
    look.scale = 2;
    std::optional<platform::SdlPlatform> window;
    try {
        window.emplace(look);
    } catch (const platform::NoWindow& e) {
        FAIL() << "no window on SDL's offscreen driver: " << e.what();
    }
    window->showWindow();
    int w = 0, h = 0;
    SDL_GetWindowSize(window->window(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 594);
    EXPECT_EQ(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE, 0u);

    window->present(stripedFrame(7));
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window->window());
    SDL_PushEvent(&exposed);
    window->pumpEvents();

    SDL_Surface* s = SDL_GetWindowSurface(window->window());
    ASSERT_EQ(s->w, 800);
    ASSERT_EQ(s->h, 594);
    const platform::Image frame = stripedFrame(7);
    for (int y = 0; y < 594; ++y) {
        for (int x = 0; x < 800; ++x) ASSERT_EQ(surfacePixel(s, x, y), frame.at(x / 2, y / 2)) << x << "," << y;
    }
}

}  // namespace
