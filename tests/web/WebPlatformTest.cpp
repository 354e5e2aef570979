// The browser platform's event pump and waits in wasm under node, with the
// page's own key queue (page-keys.js, page-touch.js) filled as its listeners
// fill it. Keys queued from a timer reach the game only when it lets the page
// run: while it waits, and in a loop that never waits, through the pump's
// own yields.

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "gfx/TextPainter.h"
#include "sound/SilentSound.h"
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

// A clock the test sets: performance.now() reads it, and a timer moves it on
// by its whole delay, then fires at once. Node's own timers fire late enough
// to hide a delay rounded down; this one does not.
struct ControlledClock {
    explicit ControlledClock(double now) {
        emscripten_run_script(("Module.testClock = {now: " + std::to_string(now) +
                               ", delays: [], setTimeout: setTimeout};"
                               "performance.now = function() { return Module.testClock.now; };"
                               "globalThis.setTimeout = function(fire, ms) {"
                               "  Module.testClock.delays.push(ms); Module.testClock.now += ms;"
                               "  return Module.testClock.setTimeout(fire, 0); };")
                                  .c_str());
    }
    ~ControlledClock() {
        emscripten_run_script("delete performance.now; globalThis.setTimeout = Module.testClock.setTimeout;");
    }
    static std::string delays() {
        return emscripten_run_script_string("Module.testClock.delays.join(' ')");
    }
};

// A wait asks its timer for the first whole millisecond at or after its
// moment: rounded down, it would end early and leave the game to wait again;
// one more, it would end a frame late.
TEST_F(WebPlatformTest, AWaitsTimerRunsToItsMomentInOneGo) {
    struct Case {
        double now;
        std::int64_t tick;
        const char* delays;
    };
    const Case cases[] = {
        {1000.75, 1001, "1"},  // a quarter millisecond short: rounded down or to nearest, 0
        {1000.25, 1001, "1"},
        {1000.0, 1030, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        const ControlledClock clock(c.now);
        window.waitForEventUntil(c.tick);
        EXPECT_EQ(ControlledClock::delays(), c.delays);
        EXPECT_GE(window.ticks(), c.tick);
    }
    EXPECT_TRUE(events.log.empty());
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
    touch("touchUp(2, 0)");
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"up Q", "up P"}));
    events.log.clear();
    touch("touchDown(4, 200, 400, 0)");  // the middle is the right half's
    touch("touchUpAll(0)");              // the page hidden: everything lifts
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down P", "up P"}));
}

// In a duel room every key, but an auto-repeat, and a touch on either half
// is the page's one player's P; once the room ends the keys are the title's.
TEST_F(WebPlatformTest, InARoomAnyKeyAndEitherHalfIsPAndAHeldKeyStrikesOnce) {
    window.setInRoom(true);
    queueKey(true, "KeyA", "a");
    emscripten_run_script("Module.petari.queueKey(true, {code: 'KeyA', key: 'a', repeat: true})");
    queueKey(false, "KeyA", "a");
    queueKey(true, "KeyQ", "q");
    queueKey(false, "KeyQ", "q");
    touch("touchDown(1, 10, 400, 0)");
    touch("touchUp(1, 0)");
    touch("touchDown(2, 390, 400, 0)");
    touch("touchUp(2, 0)");
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down P", "up P", "down P", "up P", "down P", "up P", "down P",
                                                    "up P"}));
    events.log.clear();
    window.setInRoom(false);
    queueKey(true, "KeyQ", "q");
    touch("touchDown(3, 10, 400, 0)");
    window.pumpEvents();
    EXPECT_EQ(events.log, (std::vector<std::string>{"down Q", "down Q"}));
    touch("touchUpAll(0)");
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

// The game's own wait over the page, as the page runs it: the game reaches
// the platform's waits through virtual calls, which sleep only because the
// page's Asyncify list names the game's functions. A key the page queues
// meanwhile reaches the game's key procedure.
TEST_F(WebPlatformTest, TheGamesWaitSleepsUntilItsDeadlineAndHearsKeys) {
    // Node has no canvas: a stand-in takes the presented frames.
    emscripten_run_script("Module.petari.context = {putImageData: function() {}};"
                          "if (typeof ImageData === 'undefined') globalThis.ImageData = function() {};");
    gfx::NoTextPainter text;
    gfx::Playfield PIC(platform::Image(400, 300), text);
    gfx::Sheet CHRr(platform::Image(192, 384));
    sound::SilentMediaLayer media;
    sound::SilentEffectPlayer effects;
    game::Game game({window, PIC, CHRr, media, effects, "/nowhere"});
    window.setWindowEvents(&game);
    queueKey(true, "KeyQ", "q", 10);
    game.state().baseTick = window.ticks();
    game.WAIT(40);
    EXPECT_GT(window.ticks(), game.state().baseTick + 40);
    EXPECT_EQ(game.state().keyQ, -1);
    emscripten_run_script("Module.petari.context = null;");
}

// The page's channel keeps node running; closed, the test program ends.
class ClosePageChannel : public ::testing::Environment {
public:
    void TearDown() override { emscripten_run_script("Module.petari.channel.port1.close()"); }
};
const auto* const kClosePageChannel = ::testing::AddGlobalTestEnvironment(new ClosePageChannel);

}  // namespace
