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

std::string letterCode(int i) { return "Key" + std::string(1, static_cast<char>('A' + i)); }

// What a browser's layout map says of a layout: whether it names a Latin
// letter on some letter key.
int mapLatin(const keytable::Layout& layout) {
    for (const char32_t c : layout.letters) {
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return 1;
    }
    return 0;
}

class WebKeyMap : public ::testing::TestWithParam<KeyPress> {};

// A browser with a layout map (Chromium): the map tells the layout.
TEST_P(WebKeyMap, NamesTheKeyNotTheCharacterItTypes) {
    const KeyPress& press = GetParam();
    const BrowserKey event = browserKey(press);
    const char32_t mapped = keytable::typedAt(*press.layout, press.position);
    const std::string mapKey = mapped ? keytable::utf8(mapped) : "";
    platform::WebKeyNamer namer;
    EXPECT_EQ(namer.gameKeyCode({event.code, event.key, mapLatin(*press.layout), mapKey}), press.expected)
        << event.code << " / " << event.key << " on " << press.layout->name;
}

// A browser without one: the letter keys seen so far tell it. Here the
// player had a Latin layout, switched to the row's, and typed on it: each
// letter key once, then the row's key.
TEST_P(WebKeyMap, WithoutALayoutMapTheLetterKeysSeenTellTheLayout) {
    const KeyPress& press = GetParam();
    platform::WebKeyNamer namer;
    namer.gameKeyCode({"KeyA", "a", -1, ""});
    for (int i = 0; i < 26; ++i) {
        namer.gameKeyCode({letterCode(i), keytable::utf8(press.layout->letters[i]), -1, ""});
    }
    const BrowserKey event = browserKey(press);
    EXPECT_EQ(namer.gameKeyCode({event.code, event.key, -1, ""}), press.expected)
        << event.code << " / " << event.key << " on " << press.layout->name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WebKeyMap, ::testing::ValuesIn(keytable::kKeyPresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebKeyMapOnly, NamedKeysAndEventsWithoutAKeyName) {
    struct Case {
        const char* code;
        const char* key;
        bool latin;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"KeyP", "Process", true, 'P'},       // a Japanese input method is on
        {"KeyP", "Unidentified", true, 'P'},  // the browser cannot say what it types
        {"KeyQ", "Dead", true, 0},            // a dead key on a Latin layout
        {"KeyQ", "Dead", false, 'Q'},
        {"Enter", "Enter", true, 13},
        {"Escape", "Escape", false, 27},
        {"", "", true, 0},
        {"KeyQ", "", true, 0},
        {"Key", "\u0439", false, 0},  // no letter in the code: nothing to fall back on
        {"Digit1", "\u0e45", false, '1'},  // Thai's 1 key types a letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::gameKeyCode(c.code, c.key, c.latin), c.expected)
            << c.code << " / " << c.key << (c.latin ? " (Latin)" : " (not Latin)");
    }
}

// Chromium's layout map names a layout without Latin letters by the
// player's Latin one: Greek's Q position then types ';' but maps to "q".
TEST(WebKeyMapOnly, ALatinLayoutMapNamesTheLetterKeys) {
    platform::WebKeyNamer namer;
    EXPECT_EQ(namer.gameKeyCode({"KeyQ", ";", 1, "q"}), 'Q');
    EXPECT_EQ(namer.gameKeyCode({"KeyP", "\u03c0", 1, "p"}), 'P');
    EXPECT_EQ(namer.gameKeyCode({"KeyQ", "'", 1, "'"}), '\'');  // Dvorak
    EXPECT_EQ(namer.gameKeyCode({"Semicolon", ";", 1, ";"}), ';');
}

// Without a map: until a letter key has typed a letter, positions count; a
// Latin letter makes symbols count, the next letter of another script
// positions again (the player switched layouts).
TEST(WebKeyMapOnly, WithoutAMapTheLastLetterTypedTellsTheLayout) {
    platform::WebKeyNamer namer;
    EXPECT_EQ(namer.gameKeyCode({"KeyQ", ";", -1, ""}), 'Q');   // Greek, or anything so far
    EXPECT_EQ(namer.gameKeyCode({"KeyX", "q", -1, ""}), 'Q');   // Dvorak's Q
    EXPECT_EQ(namer.gameKeyCode({"KeyQ", "'", -1, ""}), '\'');  // punctuation tells nothing
    EXPECT_EQ(namer.gameKeyCode({"KeyP", "\u03c0", -1, ""}), 'P');
    EXPECT_EQ(namer.gameKeyCode({"KeyQ", ";", -1, ""}), 'Q');
    EXPECT_EQ(namer.gameKeyCode({"KeyP", "\u0e22", -1, ""}), 'P');  // Thai
    EXPECT_EQ(namer.gameKeyCode({"KeyQ", "Unidentified", -1, ""}), 'Q');
}

}  // namespace
