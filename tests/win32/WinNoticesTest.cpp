// The Windows side's real message box (under Wine it needs a display). Run
// once per code page (PETARI_CODE_PAGE names the one the run was given):
// winmm's error text comes in the system code page, and the box must show it
// as the player's system spells it.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "systems/win32/WinNotices.h"

namespace {

// What the box shows, dismissed by a helper thread pressing its OK button.
std::wstring shownBy(std::string_view text) {
    std::wstring shown;
    std::thread dismisser([&shown] {
        const ULONGLONG giveUp = GetTickCount64() + 20000;  // guards against a hang only
        HWND box = nullptr;
        while (!box && GetTickCount64() < giveUp) {
            Sleep(20);
            box = FindWindowW(L"#32770", sound::WinNotices::BoxCaption);
        }
        if (!box) return;
        wchar_t message[256] = {};
        GetDlgItemTextW(box, 0xFFFF, message, 256);  // the box's message
        shown = message;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    sound::WinNotices().showBox(text);
    dismisser.join();
    return shown;
}

// The text spelled in the system code page, as winmm gives it.
std::string inSystemCodePage(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

struct ErrorText {
    UINT codePage;
    const wchar_t* text;
};

// Beyond ASCII in each code page, and none of it valid UTF-8 there.
constexpr ErrorText kErrorTexts[] = {
    {1252, L"Ger\u00e4t nicht ge\u00f6ffnet \u2013 \u20ac"},  // Gerät nicht geöffnet – €
    // デバイスが開いていません (ソフト): ソ is 0x83 0x5C, a backslash as its trail byte
    {932, L"\u30c7\u30d0\u30a4\u30b9\u304c\u958b\u3044\u3066\u3044\u307e\u305b\u3093 "
          L"(\u30bd\u30d5\u30c8)"},
};

// The box shows the text under the game's caption and returns once dismissed.
TEST(WinNotices, TheBoxShowsTheTextAndReturnsOnceDismissed) {
    EXPECT_EQ(shownBy("The specified device is not open."), L"The specified device is not open.");
}

TEST(WinNotices, TheBoxReadsTheTextInTheSystemCodePage) {
    const char* wanted = std::getenv("PETARI_CODE_PAGE");
    if (wanted) ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(wanted))) << "the run did not get its code page";
    int texts = 0;
    for (const ErrorText& error : kErrorTexts) {
        if (error.codePage != GetACP()) continue;
        ++texts;
        const std::string bytes = inSystemCodePage(error.text);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(shownBy(bytes), error.text);
    }
    EXPECT_GT(texts, 0) << "no error text for code page " << GetACP();
}

}  // namespace
