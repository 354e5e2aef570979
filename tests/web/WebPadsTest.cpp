// Gamepads on the browser platform in wasm under node, through a stand-in
// navigator.getGamepads() that lists the pads a test plugs in and counts
// its calls.

#include <emscripten.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "systems/web/WebPlatform.h"

namespace {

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

void script(const std::string& js) { emscripten_run_script(js.c_str()); }

// Standard-mapping button numbers.
constexpr int kA = 0, kY = 3, kRightShoulder = 5, kLeftTrigger = 6, kStart = 9;

struct WebPadsTest : ::testing::Test {
    void SetUp() override {
        script(R"(
          if (typeof navigator === 'undefined') globalThis.navigator = {};
          Module.padList = [null, null, null, null];
          Module.padReads = 0;
          navigator.getGamepads = function() { Module.padReads++; return Module.padList.slice(); };
          Module.petari.pads.seen = true;  // as after a pad's first press
        )");
        window.setWindowEvents(&flags);
    }
    void TearDown() override { script("delete navigator.getGamepads; Module.petari.pads.seen = false"); }

    void plug(int index, const char* mapping = "standard") {
        script("Module.padList[" + std::to_string(index) + "] = {index: " + std::to_string(index) +
               ", connected: true, mapping: '" + mapping +
               "', buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))}");
    }
    void unplug(int index) { script("Module.padList[" + std::to_string(index) + "] = null"); }
    void hold(int index, int button, bool down) {
        script("Module.padList[" + std::to_string(index) + "].buttons[" + std::to_string(button) +
               "].pressed = " + (down ? "true" : "false"));
    }

    // Pumps, reading the clock as the game's loops do, for a few milliseconds.
    void pumpAWhile(int ms = 4) {
        const std::int64_t until = window.ticks() + ms;
        while (window.ticks() < until) window.pumpEvents();
    }

    platform::WebPlatform window{{"test", 400, 297}};
    Flags flags;
};

TEST_F(WebPadsTest, FaceAndShoulderButtonsHoldTheirPlayersKeyAndStartIsP) {
    plug(1);  // the first pad listed is player 1, whatever its index
    plug(3);
    pumpAWhile();
    for (int button : {0, 1, 2, 3, 4, 5}) {
        hold(1, button, true);
        pumpAWhile();
        EXPECT_TRUE(flags.q) << button;
        EXPECT_FALSE(flags.p) << button;
        hold(1, button, false);
        pumpAWhile();
        EXPECT_FALSE(flags.q) << button;
    }
    hold(1, kLeftTrigger, true);  // not a strike button
    pumpAWhile();
    EXPECT_FALSE(flags.q);
    hold(3, kStart, true);  // confirms on the title menu
    pumpAWhile();
    EXPECT_TRUE(flags.p);
}

TEST_F(WebPadsTest, TwoPadsHoldBothPlayersKeysAtOnce) {
    plug(0);
    plug(1);
    hold(0, kA, true);
    hold(1, kRightShoulder, true);
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    EXPECT_TRUE(flags.p);
}

TEST_F(WebPadsTest, UnpluggingReleasesAndAPadPluggedInLaterTakesTheFreeSlot) {
    plug(0);
    plug(1);
    hold(0, kY, true);
    pumpAWhile();
    ASSERT_TRUE(flags.q);
    unplug(0);
    pumpAWhile();
    EXPECT_FALSE(flags.q);
    plug(2);
    hold(2, kA, true);
    pumpAWhile();
    EXPECT_TRUE(flags.q) << "the new pad is player 1";
    EXPECT_FALSE(flags.p);
}

TEST_F(WebPadsTest, APadWithoutTheStandardMappingIsNoPlayer) {
    plug(0, "");
    hold(0, kA, true);
    hold(0, kStart, true);
    pumpAWhile();
    EXPECT_FALSE(flags.q);
    EXPECT_FALSE(flags.p);
}

// In a duel room the page has one player: both pads' buttons are P, and the
// title's keys come back when the room ends.
TEST_F(WebPadsTest, InARoomEveryPadStrikesForThePagesPlayer) {
    plug(0);
    plug(1);
    window.setInRoom(true);
    for (int pad : {0, 1}) {
        hold(pad, kA, true);
        pumpAWhile();
        EXPECT_TRUE(flags.p) << pad;
        EXPECT_FALSE(flags.q) << pad;
        hold(pad, kA, false);
        pumpAWhile();
        EXPECT_FALSE(flags.p) << pad;
    }
    hold(0, kA, true);
    pumpAWhile();
    window.setInRoom(false);
    EXPECT_FALSE(flags.p) << "the room's P is let go when it ends";
    pumpAWhile();
    EXPECT_TRUE(flags.q) << "the first pad is player 1 again";
}

// The level-3 window pumps on every pass; the list is asked for at most once
// a millisecond of it.
TEST_F(WebPadsTest, ThePadsAreReadAtMostOnceAMillisecond) {
    plug(0);
    const std::int64_t start = window.ticks();
    long pumps = 0;
    while (window.ticks() - start < 50) {
        window.pumpEvents();
        ++pumps;
    }
    const int reads = emscripten_run_script_int("Module.padReads");
    EXPECT_LE(reads, window.ticks() - start + 1);
    EXPECT_GE(reads, 10) << "the pads are hardly read";
    EXPECT_GT(pumps, reads * 2L);
}

// Until the page has seen a pad it never asks for the pads (the browser
// polls them from the first call on), and an idle screen's sleep has no
// timer: only a key ends it. Once a pad was seen, the pads are read and
// the sleep ends at the frame's end, as pads have no events.
TEST_F(WebPadsTest, BeforeAPadIsSeenThePadsAreNotAskedForAndAnIdleSleepWaitsForAKey) {
    script("Module.petari.pads.seen = false");
    plug(0);
    hold(0, kA, true);
    pumpAWhile();
    EXPECT_EQ(emscripten_run_script_int("Module.padReads"), 0);
    EXPECT_FALSE(flags.q);

    script("setTimeout(() => Module.petari.queueKey(true, {code: 'KeyP', key: 'p'}), 80)");
    std::int64_t start = window.ticks();
    window.restUntilInput(start + 10);
    EXPECT_GE(window.ticks() - start, 70) << "the sleep ended before the key";
    window.pumpEvents();
    EXPECT_TRUE(flags.p);

    script("Module.petari.pads.seen = true");
    start = window.ticks();
    window.restUntilInput(start + 10);
    EXPECT_LT(window.ticks() - start, 70) << "with a pad seen, the sleep ends at the frame's end";
    pumpAWhile();
    EXPECT_TRUE(flags.q);
    EXPECT_GT(emscripten_run_script_int("Module.padReads"), 0);
}

// When the page listens for a pad's first press: for a while after it opens
// and after the player's every sign of life, and for good once a pad was
// seen, here or (remembered) on an earlier visit. A listener left on would
// keep the browser polling its pads.
TEST_F(WebPadsTest, ThePageListensForAPadAWhileAfterEachSignOfLifeAndForGoodOnceOneWasSeen) {
    script(R"(
      Module.petari.pads.seen = false;
      Module.petari.pads.listening = false;
      Module.petari.pads.listenMs = 30;
      Module.target = new EventTarget();
      Module.store = new Map();
      Module.storage = {getItem: (k) => Module.store.has(k) ? Module.store.get(k) : null,
                        setItem: (k, v) => Module.store.set(k, v)};
      Module.petari.pads.start(Module.target, Module.storage);
    )");
    auto listening = [] { return emscripten_run_script_int("Module.petari.pads.listening ? 1 : 0") == 1; };
    auto seen = [] { return emscripten_run_script_int("Module.petari.pads.seen ? 1 : 0") == 1; };
    EXPECT_TRUE(listening()) << "from the page's start";
    window.waitForEvent(60);
    EXPECT_FALSE(listening()) << "still listening after the while";
    script("Module.target.dispatchEvent(new Event('gamepadconnected'))");
    EXPECT_FALSE(seen()) << "the listener was not removed";

    script("Module.target.dispatchEvent(new Event('pointerdown'))");
    EXPECT_TRUE(listening());
    window.waitForEvent(20);
    script("Module.target.dispatchEvent(new Event('keydown'))");  // the while starts again
    window.waitForEvent(20);
    EXPECT_TRUE(listening());
    script("Module.target.dispatchEvent(new Event('gamepadconnected'))");
    EXPECT_TRUE(seen());
    window.waitForEvent(60);
    EXPECT_TRUE(listening()) << "a pad was seen: the page listens for good";
    EXPECT_EQ(emscripten_run_script_int("Module.store.get('petaricons.pads') === '1' ? 1 : 0"), 1);

    // A later visit of the same browser reads the pads from the start.
    script(R"(
      Module.petari.pads.seen = false;
      Module.petari.pads.listening = false;
      Module.petari.pads.start(new EventTarget(), Module.storage);
    )");
    EXPECT_TRUE(seen());
    EXPECT_TRUE(listening());
}

}  // namespace
