// Gamepads on the Win32 platform, read through a stand-in XInputGetState put
// where the run-time loader's function goes: which slots hold which pad and
// button, and how often each slot is read.

#include <gtest/gtest.h>

#include <chrono>

#include "WindowEventLog.h"
#include "systems/win32/WinPlatform.h"
#include "systems/win32/XInputPads.h"

namespace {

// The four slots as the stand-in reports them, and its reads of each.
struct StandIn {
    bool connected[4] = {};
    WORD buttons[4] = {};
    int reads[4] = {};
};
StandIn pads;

DWORD WINAPI standInGetState(DWORD user, XINPUT_STATE* state) {
    if (user >= 4) return ERROR_BAD_ARGUMENTS;
    ++pads.reads[user];
    if (!pads.connected[user]) return ERROR_DEVICE_NOT_CONNECTED;
    *state = {};
    state->Gamepad.wButtons = pads.buttons[user];
    return ERROR_SUCCESS;
}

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

class XInputPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pads = {};
        win.setPadReader(&standInGetState);
        win.setWindowEvents(&flags);
    }

    // Pumps for a few milliseconds, so every connected slot is read again.
    void pumpAWhile(int ms = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) win.pumpEvents();
    }

    // A pad plugged in after the game started is found once its slot's
    // 2 s rest is over.
    void plugAndWait(int slot) {
        pads.connected[slot] = true;
        pumpAWhile(2100);
    }

    platform::WinPlatform win{platform::WinWindowSpec{L"pads", 400, 297, 0}};
    Flags flags;
};

TEST(XInputLoader, NoSuchDllIsNoPads) {
    EXPECT_EQ(platform::loadXInputGetState({L"no-such-xinput.dll"}), nullptr);
}

TEST_F(XInputPadsTest, FaceAndShoulderButtonsHoldTheSlotsPlayersKeyAndStartIsP) {
    pads.connected[2] = true;  // the first pad found is player 1, whichever its slot
    pads.connected[3] = true;
    pumpAWhile();
    for (WORD button : {XINPUT_GAMEPAD_A, XINPUT_GAMEPAD_B, XINPUT_GAMEPAD_X, XINPUT_GAMEPAD_Y,
                        XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER}) {
        pads.buttons[2] = button;
        pumpAWhile();
        EXPECT_TRUE(flags.q) << button;
        EXPECT_FALSE(flags.p) << button;
        pads.buttons[2] = 0;
        pumpAWhile();
        EXPECT_FALSE(flags.q) << button;
    }
    pads.buttons[2] = XINPUT_GAMEPAD_DPAD_UP;  // not a strike button
    pumpAWhile();
    EXPECT_FALSE(flags.q);
    pads.buttons[2] = XINPUT_GAMEPAD_START;  // confirms on the title menu
    pumpAWhile();
    EXPECT_TRUE(flags.p);
    EXPECT_FALSE(flags.q);
}

TEST_F(XInputPadsTest, TwoPadsHoldBothPlayersKeysAtOnce) {
    pads.connected[0] = pads.connected[1] = true;
    pads.buttons[0] = XINPUT_GAMEPAD_A;
    pads.buttons[1] = XINPUT_GAMEPAD_RIGHT_SHOULDER;
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    EXPECT_TRUE(flags.p);
}

TEST_F(XInputPadsTest, UnpluggingReleasesAndAPadPluggedInLaterTakesTheFreeSlot) {
    pads.connected[0] = pads.connected[1] = true;
    pads.buttons[0] = XINPUT_GAMEPAD_X;
    pumpAWhile();
    ASSERT_TRUE(flags.q);
    pads.connected[0] = false;
    pumpAWhile();
    EXPECT_FALSE(flags.q);
    pads.buttons[3] = XINPUT_GAMEPAD_B;
    plugAndWait(3);  // player 1's slot is free
    EXPECT_TRUE(flags.q);
    EXPECT_FALSE(flags.p);
}

// A connected slot is read at most once a millisecond, an empty one (slow to
// read) at most every 2 s, however fast the game pumps.
TEST_F(XInputPadsTest, SlotsAreReadNoMoreOftenThanTheirLimits) {
    pads.connected[1] = true;
    const auto start = std::chrono::steady_clock::now();
    long pumps = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100)) {
        win.pumpEvents();
        ++pumps;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LE(pads.reads[1], ms.count() + 1);
    EXPECT_GE(pads.reads[1], 10) << "the connected pad is hardly read";
    EXPECT_GT(pumps, pads.reads[1] * 2L);
    for (int empty : {0, 2, 3}) EXPECT_EQ(pads.reads[empty], 1) << "slot " << empty;
}

}  // namespace
