// Gamepads on the real SDL platform, through SDL's virtual joysticks: each is
// attached as a standard controller (6 axes, 15 buttons), so SDL maps it and
// sends the same plug events a real pad would. No display is needed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <list>
#include <optional>

#include "game/Game.h"
#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPads.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

// The two press flags as the game's key procedures would leave them.
struct Flags final : platform::WindowEvents {
    bool q = false, p = false;
    void Form_KeyDown(std::int16_t code, std::int16_t) override { set(code, true); }
    void Form_KeyUp(std::int16_t code, std::int16_t) override { set(code, false); }
    void Form_Unload(std::int16_t&) override {}
    void set(std::int16_t code, bool held) {
        if (code == 'Q') q = held;
        if (code == 'P') p = held;
    }
};

class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        id_ = SDL_JoystickGetDeviceInstanceID(index);
    }
    ~VirtualPad() { unplug(); }

    SDL_JoystickID id() const { return id_; }

    // Takes effect at the pads' next read. The pad must have been opened.
    void hold(SDL_GameControllerButton button, bool down) {
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(id_);
        ASSERT_NE(stick, nullptr) << "the game never opened the pad";
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, button, down ? 1 : 0), 0) << SDL_GetError();
    }

    void unplug() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                SDL_JoystickDetachVirtual(i);
                return;
            }
        }
    }

private:
    SDL_JoystickID id_ = -1;
};

struct SdlPads : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // SDL drops a pad's presses while no window has the keyboard focus,
        // as the keys go elsewhere then too; the offscreen window never has it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        try {
            window.emplace(gfx::form1Window());
        } catch (const platform::NoWindow& e) {
            FAIL() << "no window on SDL's offscreen driver: " << e.what();
        }
        window->setWindowEvents(&flags);
        window->showWindow();
        ASSERT_NE(window->pads(), nullptr);
    }
    void TearDown() override {
        pads.clear();
        window.reset();
    }

    // Pumps for a few milliseconds, so the pads are read more than once.
    void pumpAWhile() {
        const auto until = Clock::now() + std::chrono::milliseconds(4);
        while (Clock::now() < until) window->pumpEvents();
    }

    VirtualPad& plug() {
        VirtualPad& pad = pads.emplace_back();
        pumpAWhile();
        return pad;
    }

    Flags flags;
    std::optional<platform::SdlPlatform> window;
    std::list<VirtualPad> pads;
};

TEST_F(SdlPads, AnyFaceOrShoulderButtonOfTheFirstPadHoldsQ) {
    VirtualPad& pad = plug();
    for (auto button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                        SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
        pad.hold(button, true);
        pumpAWhile();
        EXPECT_TRUE(flags.q) << SDL_GameControllerGetStringForButton(button);
        EXPECT_FALSE(flags.p);
        pad.hold(button, false);
        pumpAWhile();
        EXPECT_FALSE(flags.q) << SDL_GameControllerGetStringForButton(button);
    }
    pad.hold(SDL_CONTROLLER_BUTTON_DPAD_UP, true);  // not a strike button
    pumpAWhile();
    EXPECT_FALSE(flags.q);
}

TEST_F(SdlPads, TwoPadsHoldTheirOwnPlayersKeysAtOnce) {
    VirtualPad& first = plug();
    VirtualPad& second = plug();
    first.hold(SDL_CONTROLLER_BUTTON_A, true);
    second.hold(SDL_CONTROLLER_BUTTON_X, true);
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    EXPECT_TRUE(flags.p);
    second.hold(SDL_CONTROLLER_BUTTON_X, false);
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    EXPECT_FALSE(flags.p);
}

TEST_F(SdlPads, UnpluggingAPadWithAButtonDownReleasesItAndTheNextPadTakesItsSlot) {
    VirtualPad& first = plug();
    VirtualPad& second = plug();
    first.hold(SDL_CONTROLLER_BUTTON_B, true);
    pumpAWhile();
    ASSERT_TRUE(flags.q);
    first.unplug();
    pumpAWhile();
    EXPECT_FALSE(flags.q);
    VirtualPad& third = plug();  // player 1's slot is free again
    third.hold(SDL_CONTROLLER_BUTTON_A, true);
    second.hold(SDL_CONTROLLER_BUTTON_A, true);
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    EXPECT_TRUE(flags.p);
}

TEST_F(SdlPads, TheKeyboardKeepsAKeyHeldThatAPadLetsGo) {
    VirtualPad& pad = plug();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_q;
    key.key.keysym.scancode = SDL_SCANCODE_Q;
    SDL_PushEvent(&key);
    pad.hold(SDL_CONTROLLER_BUTTON_A, true);
    pumpAWhile();
    pad.hold(SDL_CONTROLLER_BUTTON_A, false);
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    pumpAWhile();
    EXPECT_FALSE(flags.q);
}

// The level-3 window pumps about a million times a second: the pads are read
// at most once a millisecond of it, whatever the pump rate.
TEST_F(SdlPads, ThePadsAreReadAtMostOnceAMillisecond) {
    plug();
    plug();
    const std::uint64_t before = window->pads()->reads();
    long pumps = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(50)) {
        window->pumpEvents();
        ++pumps;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const std::uint64_t reads = window->pads()->reads() - before;
    EXPECT_LE(reads, static_cast<std::uint64_t>(ms) + 1);
    EXPECT_GE(reads, 5u) << "the pads are hardly read at all";
    EXPECT_GT(pumps, static_cast<long>(reads) * 2);
}

// The whole game on the real pump: a held button strikes for its player in
// the duel window, and Start on the title menu confirms the cursor's choice.
class NoMedia final : public sound::MediaLayer {
public:
    std::uint32_t sendString(std::string_view, char*, std::uint32_t) override { return 0; }
    bool execute(std::string_view) override { return true; }
};
class NoEffects final : public sound::EffectPlayer {
public:
    void play(const std::string&) override {}
};

struct SdlPadsInGame : SdlPads {
    gfx::NoTextPainter text;
    gfx::Playfield PIC{platform::Image(400, 300), text};
    gfx::Sheet CHRr{platform::Image(192, 384)};
    NoMedia media;
    NoEffects effects;
    std::optional<game::Game> game;
    void SetUp() override {
        SdlPads::SetUp();
        game.emplace(game::Services{*window, PIC, CHRr, media, effects, "/nowhere"});
        window->setWindowEvents(&*game);
    }
};

TEST_F(SdlPadsInGame, AHeldButtonStrikesForItsPlayerWhenTheWindowOpens) {
    plug();
    VirtualPad& second = plug();
    second.hold(SDL_CONTROLLER_BUTTON_Y, true);
    pumpAWhile();
    auto& st = game->state();
    st.mode = 0;
    st.x1 = 100, st.y1 = 100, st.x2 = 300, st.y2 = 100;
    for (int round = 0; round < 2; ++round) {  // the press comes back while the button stays down
        st.act1 = st.act2 = 0;
        st.baseTick = window->ticks();
        game->WAI(500);
        EXPECT_EQ(st.act2, 1) << "round " << round;
        EXPECT_EQ(st.act1, 0);
        EXPECT_LT(window->ticks() - st.baseTick, 100);
    }
}

TEST_F(SdlPadsInGame, StartOnEitherPadConfirmsTheTitleMenu) {
    VirtualPad& first = plug();
    first.hold(SDL_CONTROLLER_BUTTON_START, true);
    game->TitleN();  // returns only once P is seen
    EXPECT_EQ(game->state().mode, 0);
    first.hold(SDL_CONTROLLER_BUTTON_START, false);
    VirtualPad& second = plug();
    second.hold(SDL_CONTROLLER_BUTTON_START, true);
    game->TitleN();
    EXPECT_EQ(game->state().mode, 0);
}

}  // namespace
