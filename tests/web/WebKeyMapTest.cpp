// Which game key a browser key event becomes, for every press of the shared
// key table (the desktop's), plus what only browsers report.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/KeyTable.h"
#include "systems/web/WebKeyMap.h"

namespace {

using keytable::KeyPress;

struct BrowserKey {
    std::string code;  // KeyboardEvent.code
    std::string key;   // KeyboardEvent.key
};

// The event a browser reports for a row's key press (a US keyboard's shifted
// digits; the other rows' layouts shift only letters).
BrowserKey browserKey(const KeyPress& press) {
    const std::string_view position = press.position;
    BrowserKey event;
    if (position == "LeftShift") return {"ShiftLeft", "Shift"};
    if (position == "F1") return {"F1", "F1"};
    if (position == "Space") return {"Space", " "};
    if (position == "1") return {"Digit1", press.shift ? "!" : "1"};
    event.code = "Key" + std::string(position);
    char32_t typed = press.symbol;
    if (typed >= U'a' && typed <= U'z' && press.shift != press.capsLock) typed -= U'a' - U'A';
    event.key = keytable::utf8(typed);
    return event;
}

class WebKeyMap : public ::testing::TestWithParam<KeyPress> {};

TEST_P(WebKeyMap, NamesTheKeyNotTheCharacterItTypes) {
    const BrowserKey event = browserKey(GetParam());
    EXPECT_EQ(platform::gameKeyCode(event.code, event.key), GetParam().expected)
        << event.code << " / " << event.key;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WebKeyMap, ::testing::ValuesIn(keytable::kKeyPresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebKeyMapOnly, NamedKeysAndEventsWithoutAKeyName) {
    struct Case {
        const char* code;
        const char* key;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"KeyP", "Process", 'P'},  // a Japanese input method is on
        {"Enter", "Enter", 13},      {"Escape", "Escape", 27}, {"KeyQ", "Dead", 0},  // a dead key
        {"KeyP", "Unidentified", 0}, {"", "", 0},              {"KeyQ", "", 0},
        {"Key", "й", 0},  // no letter in the code: nothing to fall back on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::gameKeyCode(c.code, c.key), c.expected) << c.code << " / " << c.key;
    }
}

}  // namespace
