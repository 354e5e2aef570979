// The title menu: its screen, the cursor under Q, confirmation with P, and
// how a match's music is started.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace {

using platform::KEY_P;
using platform::KEY_Q;
using test::Frame;
using test::GameHarness;
using test::Screen;

constexpr std::int64_t kStart = 1000;  // the harness clock's first tick
constexpr std::int64_t kPass = 101;    // a menu pass: held until 100 ms past its own base

std::vector<Frame> titleFrames(const GameHarness& h, int from = 0) {
    std::vector<Frame> out;
    for (int i = from; i < static_cast<int>(h.frames.size()) && h.frames[i].screen() == Screen::Title; ++i) {
        out.push_back(h.frames[i]);
    }
    return out;
}

int cursorRow(const Frame& f) {
    const auto cells = f.cells();
    EXPECT_EQ(cells.size(), 1u);
    if (cells.empty()) return -1;
    EXPECT_EQ(cells[0].x, 95);
    EXPECT_EQ((gfx::SheetCell{cells[0].sx, cells[0].sy}), gfx::pose::menuCursor());
    return (cells[0].y - 155) / 20;
}

void closeAtFirstDuel(GameHarness& h) {
    h.onFrame = [&h](const Frame& f) {
        if (f.screen() == Screen::Duel) h.platform.close(f.tick);
    };
}

TEST(TitleMenu, ShowsTheSevenLinesAndTheCursorOnRowZero) {
    GameHarness h;
    h.platform.close(kStart + 50);
    h.runUntilExit();

    ASSERT_EQ(h.frames.size(), 1u);
    const Frame& menu = h.frames[0];
    struct Line {
        int x, y;
        std::string text;
    };
    const Line lines[] = {
        {135, 80, "ペ\u3000タ\u3000リ\u3000コ\u3000ン\u3000ズ\u3000!!"},
        {150, 100, "\uFF5Eミゼルコタンポ\uFF5E"},
        {170, 180, "2P対戦"},
        {160, 200, "COM戦\u3000Lv.1"},
        {160, 220, "COM戦\u3000LV.2"},
        {160, 240, "COM戦\u3000LV.3"},
        {152, 270, "制作\u3000PLOVERAX"},
    };
    ASSERT_EQ(menu.drawn.size(), 8u);  // the lines in order, then the cursor
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(menu.drawn[i].kind, gfx::Playfield::Drawn::Kind::Text);
        EXPECT_EQ(menu.drawn[i].x, lines[i].x);
        EXPECT_EQ(menu.drawn[i].y, lines[i].y);
        EXPECT_EQ(menu.drawn[i].text, lines[i].text);
    }
    EXPECT_EQ(cursorRow(menu), 0);
    EXPECT_EQ(menu.drawn[7].y, 155);
    EXPECT_EQ(menu.state.life1, 100);
    EXPECT_EQ(menu.state.life2, 100);
    EXPECT_TRUE(h.media.commands.empty());  // no tune chosen yet: nothing to stop
}

TEST(TitleMenu, HoldingQMovesTheCursorOneRowPerPassAndWrapsAfterRowThree) {
    GameHarness h;
    h.platform.keyDown(kStart, KEY_Q);
    h.platform.close(kStart + 5 * kPass + 10);
    h.runUntilExit();

    const auto menu = titleFrames(h);
    ASSERT_EQ(menu.size(), 6u);
    const int rows[] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cursorRow(menu[i]), rows[i]) << "pass " << i;
        EXPECT_EQ(menu[i].tick, kStart + i * kPass) << "pass " << i;
    }
}

// A title nobody touches draws its frame once and then sleeps: on the
// desktop until each frame's end, where a pass would change nothing and is
// skipped; in the page until the first key. A key is seen at the end of the
// pass it came in on the desktop, and as it comes after the page's sleep;
// held, it moves the cursor once a pass again.
TEST(TitleMenu, AStillTitleDrawsNothingNewUntilAKeyAndThenMovesOncePerPass) {
    for (const bool page : {false, true}) {
        GameHarness h;
        h.platform.setInputWakesOnly(page);
        constexpr std::int64_t kKey = kStart + 5050;
        h.platform.keyDown(kKey, KEY_Q);
        h.platform.close(kKey + 2 * kPass + 60);
        h.runUntilExit();

        const auto menu = titleFrames(h);
        ASSERT_EQ(menu.size(), 4u) << (page ? "page" : "desktop");
        EXPECT_EQ(menu[0].tick, kStart);
        const std::int64_t seen = page ? kKey + 1 : kStart + 5101;  // the skipped passes' grid, 100 ms apart
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(cursorRow(menu[i]), i) << (page ? "page" : "desktop");
            EXPECT_EQ(menu[i].tick, seen + (i - 1) * kPass) << (page ? "page" : "desktop");
        }
        // The page slept once; the desktop once a frame, to each end from 1100 to 6100.
        EXPECT_EQ(h.platform.restsUntilInput(), page ? 1 : 51);
    }
}

TEST(TitleMenu, QAndPTogetherOnRowThreeStartATwoPlayerMatchWithBothFlagsCleared) {
    GameHarness h;
    h.platform.keyDown(kStart, KEY_Q);
    h.platform.keyDown(kStart + 3 * kPass + 50, KEY_P);  // both still held when the match begins
    closeAtFirstDuel(h);
    h.runUntilExit();

    // Four passes, then the last one shown again for 300 ms from a fresh base.
    const auto menu = titleFrames(h);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(cursorRow(menu[3]), 3);
    EXPECT_EQ(menu[4].drawn.size(), menu[3].drawn.size());
    EXPECT_EQ(menu[4].tick, kStart + 4 * kPass);
    const Frame& duel = h.frames.at(menu.size());
    ASSERT_EQ(duel.screen(), Screen::Duel);
    EXPECT_EQ(duel.state.mode, 0);
    EXPECT_EQ(duel.state.keyQ, 0);
    EXPECT_EQ(duel.state.keyP, 0);
    EXPECT_EQ(duel.tick, menu[4].tick + 301);
}

// A level 2 match won by player 1 with seven hits, with P pressed during the
// banner and held into the next title menu.
TEST(TitleMenu, AfterAMatchStartsOnRowZeroAndAPHeldFromTheBannerConfirmsItAfterOnePass) {
    GameHarness h;
    h.chooseRow(2);
    for (int round = 0; round < 7; ++round) {
        h.queueDeal({100, 100, 150, 100});
        h.platform.queueRandom({0.9});  // level 2's chance, lost
    }
    std::vector<std::string> commandsOnReturn;
    int soundsOnReturn = -1;
    h.onFrame = [&](const Frame& f) {
        const bool banner = h.findFrame(Screen::Banner) >= 0;
        if (f.screen() == Screen::Duel && !banner) h.platform.keyDown(f.tick, KEY_Q);
        if (f.screen() == Screen::Banner) h.platform.keyDown(f.tick, KEY_P);
        if (f.screen() == Screen::Title && banner && soundsOnReturn < 0) {
            commandsOnReturn = h.media.commands;
            soundsOnReturn = static_cast<int>(h.effects.played.size());
        }
        if (f.screen() == Screen::Duel && banner) h.platform.close(f.tick);
    };
    // Each time the tune is opened, the sound effects played so far.
    std::vector<std::vector<std::string>> soundsAtOpen;
    const auto answer = h.media.answer;
    h.media.answer = [&](const std::string& command, std::string& reply) {
        if (command == "open data1.mid alias bgm") soundsAtOpen.push_back(h.effects.played);
        return answer(command, reply);
    };
    h.runUntilExit();

    const int banner = h.findFrame(Screen::Banner);
    ASSERT_GE(banner, 0);
    // One pass on row 0, then the same picture held while the match starts.
    const auto menu = titleFrames(h, banner + 1);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(cursorRow(menu[0]), 0);
    EXPECT_EQ(menu[0].state.life1, 100);
    EXPECT_EQ(menu[0].state.life2, 100);
    EXPECT_EQ(menu[1].tick, menu[0].tick + kPass);
    const Frame& duel = h.frames.at(banner + 3);
    ASSERT_EQ(duel.screen(), Screen::Duel);
    EXPECT_EQ(duel.state.mode, 0);
    EXPECT_EQ(duel.tick, menu[1].tick + 301);

    // Each choice: the shout first, then the tune; the old tune is stopped
    // as the menu comes back.
    const std::string koe = test::besideGame("koe.WAV");
    ASSERT_EQ(soundsAtOpen.size(), 2u);
    EXPECT_EQ(soundsAtOpen[0], std::vector<std::string>{koe});
    ASSERT_FALSE(soundsAtOpen[1].empty());
    EXPECT_EQ(soundsAtOpen[1].back(), koe);
    EXPECT_EQ(static_cast<int>(soundsAtOpen[1].size()), soundsOnReturn + 1);
    ASSERT_GE(commandsOnReturn.size(), 2u);
    EXPECT_EQ(commandsOnReturn[commandsOnReturn.size() - 2], "stop bgm");
    EXPECT_EQ(commandsOnReturn.back(), "close bgm");
    std::vector<std::string> tune;
    for (const auto& command : h.media.commands) {
        if (command != "status bgm mode") tune.push_back(command);
    }
    const std::vector<std::string> expected = {
        "open data1.mid alias bgm", "play bgm notify", "stop bgm", "close bgm",  // the match, then the menu again
        "open data1.mid alias bgm", "play bgm notify", "stop bgm", "close bgm",  // the next match, then the close
    };
    EXPECT_EQ(tune, expected);
    EXPECT_EQ(h.st().bgmFile, "data1.mid");
}

}  // namespace
