// The Win32 side of the platform on a real window (under Wine in the build):
// its look, the pump, the keys, closing, presenting and the clock.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WindowEventLog.h"
#include "platform/DpiScale.h"
#include "systems/win32/DibFrame.h"
#include "systems/win32/WinDpi.h"
#include "systems/win32/WinPlatform.h"

namespace {

using platform::Image;
using platform::Rgb;

platform::WinWindowSpec testLook() { return {L"ペタリコンズ", 400, 297, 0}; }

class WinPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        win.setWindowEvents(&log);
        win.pumpEvents();  // whatever creating the window queued
        log.events.clear();
    }

    void post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        ASSERT_TRUE(PostMessageW(win.window(), message, wParam, lParam));
    }

    // The client area's pixels as they are on screen.
    Rgb screenPixel(int x, int y) {
        HDC dc = GetDC(win.window());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(win.window(), dc);
        return {GetRValue(c), GetGValue(c), GetBValue(c)};
    }

    platform::WinPlatform win{testLook()};
    test::WindowEventLog log;
};

// A frame in which every pixel differs from its neighbours.
Image patterned(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                             static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF)});
        }
    }
    return image;
}

TEST_F(WinPlatformTest, WindowHasItsClassCaptionFixedBorderAndNoMaximize) {
    wchar_t className[64] = {};
    GetClassNameW(win.window(), className, 64);
    EXPECT_EQ(std::wstring(className), L"petaricons");
    wchar_t caption[64] = {};
    GetWindowTextW(win.window(), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"ペタリコンズ");

    const LONG_PTR style = GetWindowLongPtrW(win.window(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the user must not resize it";
    EXPECT_FALSE(IsWindowVisible(win.window())) << "created hidden";

    RECT client;
    GetClientRect(win.window(), &client);
    EXPECT_EQ(client.right, 400 * win.scale());
    EXPECT_EQ(client.bottom, 297 * win.scale());
}

TEST_F(WinPlatformTest, ShowingCentresTheWindowOnItsMonitor) {
    win.showWindow();
    EXPECT_TRUE(IsWindowVisible(win.window()));
    RECT outer;
    GetWindowRect(win.window(), &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(win.window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    EXPECT_NEAR(outer.left + outer.right, work.left + work.right, 1);
    EXPECT_NEAR(outer.top + outer.bottom, work.top + work.bottom, 1);
}

TEST_F(WinPlatformTest, PumpRunsPendingPressAndReleaseInOrderThenReturns) {
    win.pumpEvents();
    EXPECT_TRUE(log.events.empty()) << "an empty pump returns at once";

    post(WM_KEYDOWN, 'Q');
    post(WM_KEYDOWN, 'P');
    post(WM_KEYUP, 'Q');
    post(WM_KEYUP, 'P');
    win.pumpEvents();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down Q", "down P", "up Q", "up P"}));
}

// The virtual-key code is the key itself: the same for Q with Shift held or
// Caps Lock on, through the real input path and TranslateMessage.
TEST_F(WinPlatformTest, KeysArriveByVirtualKeyWhateverShiftDoes) {
    win.showWindow();
    SetFocus(win.window());
    win.pumpEvents();
    log.events.clear();

    auto key = [](WORD vk, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return in;
    };
    INPUT strokes[] = {key('Q', false), key('Q', true), key(VK_SHIFT, false), key('P', false),
                       key('P', true),  key(VK_SHIFT, true), key('A', false), key('A', true)};
    ASSERT_EQ(SendInput(8, strokes, sizeof(INPUT)), 8u);
    for (int i = 0; i < 100 && log.events.size() < 8; ++i) {
        win.waitForEvent(50);
        win.pumpEvents();
    }
    const std::vector<std::string> expected = {"down Q", "up Q", "down 16 shift 1", "down P shift 1",
                                               "up P shift 1", "up 16", "down A", "up A"};
    EXPECT_EQ(log.events, expected);
}

TEST_F(WinPlatformTest, CloseRunsFormUnloadInsideThePumpAndKeepsTheWindow) {
    post(WM_KEYDOWN, 'P');
    post(WM_CLOSE);
    win.pumpEvents();
    EXPECT_EQ(log.events, (std::vector<std::string>{"down P", "unload"}));
    EXPECT_TRUE(IsWindow(win.window())) << "only the game's close procedure ends anything";
}

TEST(WinPlatformDeathTest, ExitInsideFormUnloadEndsTheProcessWithinThePump) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::WinPlatform win(testLook());
            test::WindowEventLog log;
            log.onUnload = [&] { win.exitProcess(); };
            win.setWindowEvents(&log);
            PostMessageW(win.window(), WM_CLOSE, 0, 0);
            win.pumpEvents();
            std::fprintf(stderr, "the pump returned\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(WinPlatformTest, PresentShowsTheFrameUntilTheNextPresentAndRepaintsIt) {
    win.showWindow();
    win.pumpEvents();
    Image frame = patterned(400, 300);
    win.present(frame);
    win.pumpEvents();
    for (const auto& [x, y] : {std::pair{0, 0}, {399, 0}, {123, 45}, {0, 296}, {399, 296}, {250, 200}}) {
        EXPECT_EQ(screenPixel(x, y), frame.at(x, y)) << x << "," << y;
    }
    RECT client;
    GetClientRect(win.window(), &client);
    EXPECT_EQ(client.bottom, 297) << "rows 297 to 299 are never shown";

    // Drawing without presenting changes nothing on screen.
    frame.set(123, 45, {255, 255, 255});
    win.pumpEvents();
    EXPECT_NE(screenPixel(123, 45), (Rgb{255, 255, 255}));

    // Scribbled over (as when uncovered), the window repaints the last frame.
    HDC dc = GetDC(win.window());
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(win.window(), dc);
    InvalidateRect(win.window(), nullptr, TRUE);
    win.pumpEvents();
    const Image shown = patterned(400, 300);
    for (const auto& [x, y] : {std::pair{0, 0}, {399, 296}, {123, 45}, {200, 150}}) {
        EXPECT_EQ(screenPixel(x, y), shown.at(x, y)) << x << "," << y;
    }
}

// On a display of twice the density every pixel becomes a 2 x 2 block, with
// no blending between neighbours.
TEST(DibFrame, PaintsEachPixelAsAWholeBlock) {
    const Image frame = patterned(40, 30);
    platform::DibFrame dib;
    dib.take(frame, 29);
    EXPECT_EQ(dib.height(), 29);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 80, 60);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 80, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    dib.paint(dc, 2);
    for (int y = 0; y < 58; ++y) {
        for (int x = 0; x < 80; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const Rgb want = frame.at(x / 2, y / 2);
            ASSERT_EQ((Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}), want) << x << "," << y;
        }
    }
    EXPECT_EQ(GetPixel(dc, 10, 58), RGB(0, 0, 0)) << "the row left out stays unpainted";
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST(DpiScale, WholeNumberOfPixelsPerPixelNeverBelowOne) {
    const std::pair<unsigned, int> cases[] = {{0, 1},   {72, 1},  {96, 1},  {120, 1}, {143, 1},
                                              {144, 2}, {192, 2}, {240, 3}, {288, 3}, {384, 4}};
    for (const auto& [dpi, scale] : cases) EXPECT_EQ(platform::dpiScale(dpi), scale) << dpi;
}

// The outer size at a density holds the playfield at that density's
// whole-number scale inside the frame drawn at that density.
TEST(WinDpi, TheScaledOuterSizeIsTheFrameAroundTheWholeNumberScaledPlayfield) {
    const std::pair<unsigned, int> cases[] = {{96, 1}, {120, 1}, {144, 2}, {168, 2}, {192, 2}, {288, 3}};
    for (const auto& [dpi, scale] : cases) {
        const SIZE outer = platform::scaledOuterSize(400, 297, platform::WinPlatform::Style, 0, dpi);
        const SIZE frame = platform::outerSizeFor(0, 0, platform::WinPlatform::Style, 0, dpi);
        EXPECT_EQ(outer.cx - frame.cx, 400 * scale) << dpi;
        EXPECT_EQ(outer.cy - frame.cy, 297 * scale) << dpi;
    }
    // The frame itself grows with the density.
    EXPECT_GT(platform::outerSizeFor(0, 0, platform::WinPlatform::Style, 0, 192).cy,
              platform::outerSizeFor(0, 0, platform::WinPlatform::Style, 0, 96).cy);
}

// Moving to a monitor of another density: the system asks for the size there
// and then suggests a rectangle, which is taken as it is (here a few pixels
// off the size given, as a system with another frame might place it), so the
// window stays where the system put it.
TEST_F(WinPlatformTest, ADensityChangeAsksForTheScaledSizeThenTakesTheSuggestedRectangle) {
    SIZE asked{400, 297};
    EXPECT_TRUE(SendMessageW(win.window(), WM_GETDPISCALEDSIZE, 192, reinterpret_cast<LPARAM>(&asked)));
    const SIZE want = platform::scaledOuterSize(400, 297, platform::WinPlatform::Style, 0, 192);
    EXPECT_EQ(asked.cx, want.cx);
    EXPECT_EQ(asked.cy, want.cy);

    RECT suggested{130, 90, 130 + asked.cx + 3, 90 + asked.cy + 2};
    SendMessageW(win.window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(win.scale(), 2);
    RECT outer;
    GetWindowRect(win.window(), &outer);
    EXPECT_EQ(outer.left, suggested.left);
    EXPECT_EQ(outer.top, suggested.top);
    EXPECT_EQ(outer.right, suggested.right);
    EXPECT_EQ(outer.bottom, suggested.bottom);
}

// A system that does not ask first suggests the old size scaled by the
// ratio of densities: the window keeps only its corner and is fitted.
TEST_F(WinPlatformTest, ADensityChangeNotAskedForFirstFitsTheWindowAtTheSuggestedCorner) {
    RECT suggested{100, 80, 900, 700};
    SendMessageW(win.window(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(win.scale(), 2);
    RECT client, outer;
    GetClientRect(win.window(), &client);
    GetWindowRect(win.window(), &outer);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 594);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 80);
}

TEST_F(WinPlatformTest, TicksHaveMillisecondResolutionAndNeverGoBack) {
    std::set<std::int64_t> seen;
    std::int64_t last = win.ticks();
    const std::int64_t start = last;
    while (last - start < 40) {
        const std::int64_t now = win.ticks();
        ASSERT_GE(now, last);
        seen.insert(now);
        last = now;
    }
    // A 16 ms counter would show no more than 4 values here.
    EXPECT_GT(seen.size(), 8u);
}

TEST_F(WinPlatformTest, WaitForEventReturnsOnceAMessageIsPending) {
    post(WM_KEYDOWN, 'Q');
    const std::int64_t before = win.ticks();
    win.waitForEvent(20000);
    EXPECT_LT(win.ticks() - before, 10000) << "slept through a pending message";
    win.pumpEvents();
    EXPECT_EQ(log.events, std::vector<std::string>{"down Q"});
}

// What a network thread hands over: its wake ends a wait on the game's
// thread, and the hook runs there, inside the pump, once per wake.
TEST_F(WinPlatformTest, AWakeFromAnotherThreadEndsTheWaitAndRunsTheHookInsideThePump) {
    std::vector<std::thread::id> ranOn;
    win.setWakeHook([&ranOn] { ranOn.push_back(std::this_thread::get_id()); });
    std::thread network([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        win.wake();
        win.wake();
    });
    const std::int64_t before = win.ticks();
    win.waitForEvent(20000);
    const std::int64_t waited = win.ticks() - before;
    network.join();
    EXPECT_LT(waited, 10000) << "slept through the wake";
    EXPECT_TRUE(ranOn.empty()) << "the hook ran outside the pump";
    win.pumpEvents();
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(WinPlatformTest, RandomNumbersLieInTheUnitInterval) {
    win.seedRandom();
    std::set<double> values;
    for (int i = 0; i < 1000; ++i) {
        const double r = win.random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        values.insert(r);
    }
    EXPECT_GT(values.size(), 990u);
}

}  // namespace
