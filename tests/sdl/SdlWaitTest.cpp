// The real platform's wait for an event or a tick, on SDL's offscreen driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "systems/sdl/SdlPlatform.h"

namespace {

struct SdlWaitTest : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        try {
            window.emplace(platform::WindowSpec{.caption = "wait", .clientWidth = 40, .clientHeight = 30, .iconFile = {}, .windowClass = "wait", .scale = 1});
        } catch (const platform::NoWindow& e) {
            FAIL() << "no window on SDL's offscreen driver: " << e.what();
        }
        window->pumpEvents();
    }
    std::optional<platform::SdlPlatform> window;
};

TEST_F(SdlWaitTest, WithNoEventTheWaitLastsUntilTheCounterReadsTheTick) {
    // However the counter's phase falls, the wait ends at its edge, not
    // before: the game's loop then finds its deadline passed at once.
    for (int ahead = 0; ahead <= 3; ++ahead) {
        const std::int64_t tick = window->ticks() + ahead;
        window->waitForEventUntil(tick);
        EXPECT_GE(window->ticks(), tick) << ahead;
    }
}

TEST_F(SdlWaitTest, APendingEventEndsTheWaitAtOnce) {
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    const std::int64_t far = window->ticks() + 60'000;
    window->waitForEventUntil(far);
    EXPECT_LT(window->ticks(), far);
}

}  // namespace
