#pragma once
// Every text the game prints, with where it is printed: the title menu's
// seven lines and the two victory banners. A system that cannot render text
// at run time draws these from masks made ahead of time, so this list is the
// one place they are written.

#include <string_view>

namespace game {

struct PlacedText {
    int x, y;  // the pen: the top-left corner of the line
    std::string_view text;
};

// Wide spaces are U+3000, the subtitle's tildes U+FF5E.
inline constexpr PlacedText kTitleLines[] = {
    {135, 80, "ペ\u3000タ\u3000リ\u3000コ\u3000ン\u3000ズ\u3000!!"},
    {150, 100, "\uFF5Eミゼルコタンポ\uFF5E"},
    {170, 180, "2P対戦"},
    {160, 200, "COM戦\u3000Lv.1"},
    {160, 220, "COM戦\u3000LV.2"},
    {160, 240, "COM戦\u3000LV.3"},
    {152, 270, "制作\u3000PLOVERAX"},
};

inline constexpr PlacedText kPlayer1Wins{180, 150, "1P Win"};
inline constexpr PlacedText kPlayer2Wins{180, 150, "2P Win"};

// All nine, in the order above.
inline constexpr std::string_view kScreenTexts[] = {
    kTitleLines[0].text, kTitleLines[1].text, kTitleLines[2].text, kTitleLines[3].text,
    kTitleLines[4].text, kTitleLines[5].text, kTitleLines[6].text, kPlayer1Wins.text,
    kPlayer2Wins.text,
};

}  // namespace game
