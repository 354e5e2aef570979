#pragma once
// Every text the game prints, with where it is printed: the title menu's
// seven lines, the two victory banners, and the texts of a match over the
// network (its waiting screen, the mark on this player's fighter, the ways
// it can end, and the room code's characters, printed one by one). A system that cannot render text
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

inline constexpr PlacedText kDuelWaiting{100, 120, "Waiting for the other player"};
inline constexpr PlacedText kDuelRoom{110, 150, "Room"};
inline constexpr PlacedText kDuelAskAgain{130, 200, "P: another match"};
// The room code goes after its label, one character every kDuelCodePitch px.
inline constexpr int kDuelCodeX = 150;
inline constexpr int kDuelCodePitch = 10;
// Above this player's own fighter, in the duel window's frame.
inline constexpr std::string_view kDuelYou = "YOU";
// Shown for 2 s when a match over the network ends before its banner.
inline constexpr PlacedText kDuelPartnerLeft{100, 150, "The other player left"};
inline constexpr PlacedText kDuelPartnerSilent{100, 150, "The other player went silent"};
inline constexpr PlacedText kDuelOtherVersion{60, 150, "The other player has another version"};
inline constexpr PlacedText kDuelBadMessage{60, 150, "The other player sent a bad message"};
inline constexpr PlacedText kDuelConnectionLost{60, 150, "The connection to the room was lost"};

// All of them, in the order above.
inline constexpr std::string_view kScreenTexts[] = {
    kTitleLines[0].text, kTitleLines[1].text, kTitleLines[2].text, kTitleLines[3].text,
    kTitleLines[4].text, kTitleLines[5].text, kTitleLines[6].text, kPlayer1Wins.text,
    kPlayer2Wins.text,
    kDuelWaiting.text, kDuelRoom.text, kDuelAskAgain.text, kDuelYou,
    kDuelPartnerLeft.text, kDuelPartnerSilent.text, kDuelOtherVersion.text, kDuelBadMessage.text,
    kDuelConnectionLost.text,
    // A room code's alphabet (Crockford's base32).
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F",
    "G", "H", "J", "K", "M", "N", "P", "Q", "R", "S", "T", "V", "W", "X", "Y", "Z",
};

}  // namespace game
