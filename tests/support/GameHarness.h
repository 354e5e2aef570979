#pragma once
// The whole game wired to the scripted platform and recording sound layers,
// with every presented frame written down the way a player would see it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "gfx/Playfield.h"
#include "gfx/Sheet.h"
#include "platform/KeyCodes.h"
#include "platform/ScriptedPlatform.h"
#include "support/Recorders.h"

namespace test {

struct Frame {
    std::int64_t tick;
    std::vector<gfx::Playfield::Drawn> drawn;  // since the frame's last clear

    // The text printed at (x, y), if any.
    std::optional<std::string> textAt(int x, int y) const;
    // The cells drawn, in order.
    std::vector<gfx::Playfield::Drawn> cells() const;
    bool hasText(const std::string& text) const;
};

class GameHarness {
public:
    explicit GameHarness(std::int64_t startTick = 1000);

    // Runs the game from its start until the process exit (a scripted close).
    // Fails the test if the game ends any other way.
    void runUntilExit();

    platform::ScriptedPlatform platform;
    gfx::NoTextPainter text;
    gfx::Playfield PIC;
    gfx::Sheet CHRr;
    RecordingMedia media;
    RecordingEffects effects;
    game::Game game;
    std::vector<Frame> frames;
    // Called after each presented frame is written down; a test may script
    // events here or change the state.
    std::function<void(const Frame&)> onFrame;

    game::GameState& st() { return game.state(); }
};

// A sheet picture whose every cell has a distinct colour at its centre, so
// tests can tell which cell was drawn.
platform::Image testSheetPicture();

}  // namespace test
