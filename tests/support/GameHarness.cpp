#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace test {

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

platform::Image testSheetPicture() {
    platform::Image sheet(192, 384);
    for (int cy = 0; cy < 384; cy += 64) {
        for (int cx = 0; cx < 192; cx += 64) {
            sheet.set(cx + 20, cy + 30, {static_cast<std::uint8_t>(cx + 1), static_cast<std::uint8_t>(cy / 2), 7});
        }
    }
    return sheet;
}

GameHarness::GameHarness(std::int64_t startTick)
    : platform(startTick),
      PIC(platform::Image(400, 300, {33, 49, 24}), text),
      CHRr(testSheetPicture()),
      game({platform, PIC, CHRr, media, effects, "/opt/petaricons"}) {
    PIC.setRecording(true);
    platform.setWindowEvents(&game);  // also for tests that call a wait directly
    platform.onPresent = [this](const platform::ScriptedPlatform::Present& p) {
        frames.push_back({p.tick, PIC.drawn()});
        if (onFrame) onFrame(frames.back());
    };
}

void GameHarness::runUntilExit() {
    try {
        game.Form_Load();
    } catch (const platform::ProcessExit&) {
        return;
    }
}

}  // namespace test
