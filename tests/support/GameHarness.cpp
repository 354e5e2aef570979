/*
 * Reads recorded frames and drives the whole game for tests. A Frame keeps what the playfield drew
 * since its last clear, with the game's state and tick. Its queries scan that list for text or
 * sheet cells, and screen() classifies the frame from them. GameHarness wires the scripted
 * platform, recording playfield, test sheet and recording sound layers into the game. It appends a
 * Frame each time the platform presents. Its helpers queue random numbers and key events on the
 * scripted clock before runUntilExit runs the game.
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace test {

// Returns the first text item drawn at exactly (x, y); later ones at the same place are ignored.
std::optional<std::string> Frame::textAt(int x, int y) const {
    for (const auto& d : drawn) {
        if (d.kind == gfx::Playfield::Drawn::Kind::Text && d.x == x && d.y == y) return d.text;
    }
    return std::nullopt;
}

std::vector<gfx::Playfield::Drawn> Frame::cells() const {
    std::vector<gfx::Playfield::Drawn> out;
    for (const auto& d : drawn) {
        if (d.kind == gfx::Playfield::Drawn::Kind::Cell) out.push_back(d);
    }
    return out;
}

bool Frame::hasText(const std::string& text) const {
    for (const auto& d : drawn) {
        if (d.kind == gfx::Playfield::Drawn::Kind::Text && d.text == text) return true;
    }
    return false;
}

// The checks run in priority order: title text, then a victory banner, then the end-of-round cell,
// then a judgement flag for either player. A frame matching none of these is a duel window.
Screen Frame::screen() const {
    if (hasText("2P対戦")) return Screen::Title;
    if (hasText("1P Win") || hasText("2P Win")) return Screen::Banner;
    for (const auto& cell : cells()) {
        if (gfx::SheetCell{cell.sx, cell.sy} == gfx::pose::endOfRound1()) return Screen::Tableau;
    }
    if (state.act1 == 1 || state.act2 == 1) return Screen::Judgement;
    return Screen::Duel;
}

// Adding 0.5 puts r in the middle of the interval that floors to the value. For value 100, count
// 340 and offset 30, r = 70.5 / 340; r * 340 = 70.5, which floors to 70, and 70 + 30 = 100.
double drawingOf(int value, int count, int offset) { return (value - offset + 0.5) / count; }

platform::Image testSheetPicture() {
    // 192 by 384 pixels is 3 columns by 6 rows of 64-pixel cells.
    platform::Image sheet(192, 384);
    for (int cy = 0; cy < 384; cy += 64) {
        for (int cx = 0; cx < 192; cx += 64) {
            // The colour is (cx + 1, cy / 2, 7). Red takes 1, 65 or 129 and green 0 to 160 in
            // steps of 32, so no two cells share a colour.
            sheet.set(cx + 20, cy + 30, {static_cast<std::uint8_t>(cx + 1), static_cast<std::uint8_t>(cy / 2), 7});
        }
    }
    return sheet;
}

// Members are built in their declared order: platform, text, PIC, CHRr, media, effects, game. So
// PIC gets an already built painter, and game gets every layer it refers to.
GameHarness::GameHarness(std::int64_t startTick, net::DuelLink* duel, std::string duelCode)
    : platform(startTick),
      PIC(platform::Image(400, 300, {33, 49, 24}), text),
      CHRr(testSheetPicture()),
      game({platform, PIC, CHRr, media, effects, kGameDir, duel, std::move(duelCode)}) {
    PIC.setRecording(true);
    platform.setWindowEvents(&game);  // also for tests that call a wait directly
    // The frame is pushed before onFrame runs, so frames.back() is the frame just passed.
    platform.onPresent = [this](const platform::ScriptedPlatform::Present& p) {
        frames.push_back({p.tick, PIC.drawn(), game.state(), platform.pumps()});
        if (onFrame) onFrame(frames.back());
    };
}

void GameHarness::queueDeal(const Deal& deal) {
    // The order of the draws is x1, y1, x2, y2, then WA. Positions assume x values from 30 to 369
    // and y values from 30 to 269; WA assumes values from 250 to 549.
    platform.queueRandom({drawingOf(deal.x1, 340, 30), drawingOf(deal.y1, 240, 30), drawingOf(deal.x2, 340, 30),
                          drawingOf(deal.y2, 240, 30), drawingOf(deal.WA, 300, 250)});
}

std::int64_t GameHarness::chooseRow(int row) {
    // Each menu pass is held until 100 ms after its own base, so on this
    // clock pass k (from 0) ends at start + 101 (k + 1).
    constexpr std::int64_t pass = 101;
    const std::int64_t start = platform.now();
    if (row > 0) platform.keyDown(start, platform::KEY_Q);
    // For row 2 with start at 1000: Q goes up and P down at 1252, and confirmed is 1303. P goes up
    // at 1403, and 1604 is returned. Row 0 presses no Q and returns start + 402.
    const std::int64_t confirmPass = start + pass * row;
    if (row > 0) platform.keyUp(confirmPass + pass / 2, platform::KEY_Q);
    platform.keyDown(confirmPass + pass / 2, platform::KEY_P);
    const std::int64_t confirmed = confirmPass + pass;
    platform.keyUp(confirmed + 100, platform::KEY_P);
    return confirmed + 301;  // after the 300 ms the choice stays on screen
}

// A `from` at or past the end returns -1 at once.
int GameHarness::findFrame(Screen screen, int from) const {
    for (int i = from; i < static_cast<int>(frames.size()); ++i) {
        if (frames[i].screen() == screen) return i;
    }
    return -1;
}

// A ProcessExit thrown out of Form_Load is the expected end and is swallowed. Any other exception
// propagates to the test.
void GameHarness::runUntilExit() {
    try {
        game.Form_Load();
    } catch (const platform::ProcessExit&) {
        return;
    }
}

}  // namespace test
