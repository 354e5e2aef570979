// The SDL event pump with events put through SDL's own queue: what it
// dispatches, in which order, and that a close ends the game inside it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/KeyCodes.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

struct Closed {};

// Writes down every event procedure the pump runs; a close throws, so the
// pump's caller never sees it return.
class RecordingEvents final : public platform::WindowEvents {
public:
    std::vector<std::string> log;
    void Form_KeyDown(std::int16_t KeyCode, std::int16_t) override { log.push_back("down " + name(KeyCode)); }
    void Form_KeyUp(std::int16_t KeyCode, std::int16_t) override { log.push_back("up " + name(KeyCode)); }
    void Form_Unload(std::int16_t&) override {
        log.push_back("close");
        throw Closed{};
    }

private:
    static std::string name(std::int16_t code) { return std::string(1, static_cast<char>(code)); }
};

void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushWindowClose(SDL_Window* window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
}

int pendingEvents() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT); }

struct SdlPump : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        try {
            window.emplace(gfx::form1Window());
        } catch (const platform::NoWindow& e) {
            FAIL() << "no window on SDL's offscreen driver: " << e.what();
        }
        window->setWindowEvents(&events);
        window->showWindow();
        window->pumpEvents();  // the window's own start-up events
        events.log.clear();
    }
    void TearDown() override { window.reset(); }

    RecordingEvents events;
    std::optional<platform::SdlPlatform> window;
};

TEST_F(SdlPump, WithNothingPendingItReturnsWithoutWaitingAndRunsNothing) {
    ASSERT_EQ(pendingEvents(), 0);
    // A pump that waited for an event would never come back from this loop.
    for (int i = 0; i < 1000; ++i) window->pumpEvents();
    EXPECT_TRUE(events.log.empty());
}

TEST_F(SdlPump, KeysPendingTogetherAreAllRunInTheirOrderBeforeItReturns) {
    pushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q);
    pushKey(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q);
    pushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, KMOD_LSHIFT);
    pushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, KMOD_LSHIFT);  // an auto-repeat
    pushKey(SDL_KEYUP, SDLK_p, SDL_SCANCODE_P, KMOD_LSHIFT);
    window->pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q", "up Q", "down P", "down P", "up P"}));
    EXPECT_EQ(pendingEvents(), 0);
}

TEST_F(SdlPump, ACloseRequestRunsTheCloseProcedureInsideThePumpAndNothingAfterIt) {
    pushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q);
    pushWindowClose(window->window());
    pushKey(SDL_KEYUP, SDLK_q, SDL_SCANCODE_Q);
    EXPECT_THROW(window->pumpEvents(), Closed);
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q", "close"}));
}

// The real game on the real pump: a tune is on, the close arrives while WAIT
// pumps. The process must end inside that pump, with status 0, after the tune
// is stopped and closed; WAIT never returns.
class PrintingMedia final : public sound::MediaLayer {
public:
    std::uint32_t sendString(std::string_view command, char*, std::uint32_t) override {
        std::fprintf(stderr, "sent %.*s\n", static_cast<int>(command.size()), command.data());
        return 0;
    }
    bool execute(std::string_view command) override {
        std::fprintf(stderr, "sent %.*s\n", static_cast<int>(command.size()), command.data());
        return true;
    }
};

class SilentEffects final : public sound::EffectPlayer {
public:
    void play(const std::string&) override {}
};

void closeWhileWaiting(Uint32 closeEvent) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::SdlPlatform window(gfx::form1Window());
    gfx::NoTextPainter text;
    gfx::Playfield PIC(platform::Image(400, 300), text);
    gfx::Sheet CHRr(platform::Image(192, 384));
    PrintingMedia media;
    SilentEffects effects;
    game::Game game({window, PIC, CHRr, media, effects, "/nowhere"});
    window.setWindowEvents(&game);
    game.state().bgmFile = "data1.mid";
    game.state().bgmOn = true;
    game.state().baseTick = window.ticks();
    if (closeEvent == SDL_QUIT) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    } else {
        pushWindowClose(window.window());
    }
    game.WAIT(60'000);
    std::fprintf(stderr, "WAIT returned\n");
    std::exit(3);
}

TEST(SdlPumpDeathTest, TheWindowsCloseBoxEndsTheGameInsideThePump) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeWhileWaiting(SDL_WINDOWEVENT), ::testing::ExitedWithCode(0),
                "sent stop bgm\nsent close bgm\n");
}

TEST(SdlPumpDeathTest, AQuitRequestEndsTheGameInsideThePump) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeWhileWaiting(SDL_QUIT), ::testing::ExitedWithCode(0), "sent stop bgm\nsent close bgm\n");
}

}  // namespace
