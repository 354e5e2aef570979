// The browser platform's event pump and waits in wasm under node, with the
// page's own key queue (page-keys.js, page-touch.js) filled as its listeners
// fill it. Keys queued from a timer reach the game only when it lets the page
// run: while it waits, and in a loop that never waits, through the pump's
// own yields.

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "systems/web/WebPlatform.h"

namespace {

class RecordingEvents final : public platform::WindowEvents {
public:
    std::vector<std::string> log;
    void Form_KeyDown(std::int16_t key, std::int16_t shift) override { log.push_back("down " + name(key, shift)); }
    void Form_KeyUp(std::int16_t key, std::int16_t shift) override { log.push_back("up " + name(key, shift)); }
    void Form_Unload(std::int16_t&) override { log.push_back("close"); }

private:
    // "Q", or "P+1" with Shift held (1 Shift, 2 Ctrl, 4 Alt).
    static std::string name(std::int16_t key, std::int16_t shift) {
        return (key ? std::string(1, static_cast<char>(key)) : "0") + (shift ? "+" + std::to_string(shift) : "");
    }
};

// A key event as the page's listener queues it, now or after `ms`.
void queueKey(bool down, const char* code, const char* key, int ms = -1, const char* modifiers = "") {
    const std::string event = std::string("Module.petari.queueKey(") + (down ? "true" : "false") + ", {code: '" +
                              code + "', key: '" + key + "', timeStamp: performance.now()" + modifiers + "})";
    emscripten_run_script((ms < 0 ? event : "setTimeout(() => " + event + ", " + std::to_string(ms) + ")").c_str());
}

struct WebPlatformTest : ::testing::Test {
    void SetUp() override {
        emscripten_run_script("Module.petari.keys.length = 0");
        window.setWindowEvents(&events);
    }
    platform::WebPlatform window{{"test", 400, 297}};
    RecordingEvents events;
};

TEST_F(WebPlatformTest, WithNothingPendingThePumpReturnsAndRunsNothing) {
    for (int i = 0; i < 1000; ++i) window.pumpEvents();
    EXPECT_TRUE(events.log.empty());
}

TEST_F(WebPlatformTest, KeysPendingTogetherAreAllRunInTheirOrderAutoRepeatsIncluded) {
    queueKey(true, "KeyQ", "q");
    queueKey(false, "KeyQ", "q");
    queueKey(true, "KeyP", "P", -1, ", shiftKey: true");
    queueKey(true, "KeyP", "P", -1, ", shiftKey: true");  // its auto-repeat
    queueKey(false, "KeyP", "P", -1, ", shiftKey: true");
    queueKey(true, "KeyA", "a", -1, ", ctrlKey: true, altKey: true");
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q", "up Q", "down P+1", "down P+1", "up P+1", "down A+6"}));
    EXPECT_EQ(emscripten_run_script_int("Module.petari.keys.length"), 0);
}

TEST_F(WebPlatformTest, AWaitEndsAtItsTickNotBefore) {
    const std::int64_t tick = window.ticks() + 30;
    window.waitForEventUntil(tick);
    EXPECT_GE(window.ticks(), tick);
    EXPECT_TRUE(events.log.empty());  // a wait dispatches nothing
}

TEST_F(WebPlatformTest, AWaitEndsAtTheFirstKeyAndLeavesItQueued) {
    queueKey(true, "KeyP", "p", 20);
    const std::int64_t start = window.ticks();
    window.waitForEventUntil(start + 60000);
    EXPECT_LT(window.ticks() - start, 30000);  // the key ended it, long before its tick
    EXPECT_TRUE(events.log.empty());
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down P"}));
}

// The touch screen's halves: a finger down at x on a 400-wide page, or
// lifted, as the page's pointer listeners report it.
void touch(const char* call) { emscripten_run_script((std::string("Module.petari.") + call).c_str()); }

// Each touch keeps the half it began on; a half is one key, pressed by its
// first touch and let go by its last, beside the keyboard's own Q.
TEST_F(WebPlatformTest, TouchesHoldTheirHalfsKeyUntilTheLastOfThemLifts) {
    touch("touchDown(1, 120, 400, 0)");
    touch("touchDown(2, 399, 400, 0)");
    touch("touchDown(3, 199, 400, 0)");  // a second finger on the left half
    touch("touchDown(3, 300, 400, 0)");  // the same touch again: ignored
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q", "down P"}));
    events.log.clear();
    touch("touchUp(1, 0)");  // finger 3 still holds the left half
    queueKey(true, "KeyQ", "q");
    queueKey(false, "KeyQ", "q");  // nor does the keyboard's Q let it go
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q"}));
    events.log.clear();
    touch("touchUp(3, 0)");
    touch("touchUp(3, 0)");   // lifted twice: once counts
    touch("touchUp(42, 0)");  // never down
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"up Q"}));
    events.log.clear();
    touch("touchDown(4, 200, 400, 0)");  // the middle is the right half's
    touch("touchUpAll(0)");              // the page hidden: everything lifts
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down P", "up P"}));
}

// The level 3 duel window: a loop of pumps and clock reads that never
// waits still hears a key that the page queues meanwhile. (Node runs up to
// a thousand channel messages before a timer, so here that takes about a
// second; a browser runs each as a task of its own.)
TEST_F(WebPlatformTest, ALoopThatNeverWaitsStillHearsKeys) {
    queueKey(true, "KeyQ", "q", 10);
    const std::int64_t start = window.ticks();
    while (events.log.empty() && window.ticks() - start < 20000) window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q"}));
}

// The page's channel keeps node running; closed, the test program ends.
class ClosePageChannel : public ::testing::Environment {
public:
    void TearDown() override { emscripten_run_script("Module.petari.channel.port1.close()"); }
};
const auto* const kClosePageChannel = ::testing::AddGlobalTestEnvironment(new ClosePageChannel);

}  // namespace
