// The Windows side's real message box (under Wine it needs a display).

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "systems/win32/WinNotices.h"

namespace {

// The real box: it shows the text under the game's caption and returns once
// dismissed (here by a helper thread pressing its OK button).
TEST(WinNotices, TheBoxShowsTheTextAndReturnsOnceDismissed) {
    std::wstring shown;
    std::thread dismisser([&shown] {
        const ULONGLONG giveUp = GetTickCount64() + 20000;  // guards against a hang only
        HWND box = nullptr;
        while (!box && GetTickCount64() < giveUp) {
            Sleep(20);
            box = FindWindowW(L"#32770", sound::WinNotices::BoxCaption);
        }
        if (!box) return;
        wchar_t text[256] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 256);  // the box's message
        shown = text;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    sound::WinNotices().showBox("The specified device is not open.");
    dismisser.join();
    EXPECT_EQ(shown, L"The specified device is not open.");
}

}  // namespace
