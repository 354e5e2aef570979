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
#include "platform/PathSyntax.h"
#include "platform/ScriptedPlatform.h"
#include "support/Recorders.h"

namespace test {

// The folder the harness gives the game as its own, and a sound file's path
// in it as the game forms it (with the system's separator).
inline const std::string kGameDir = "/opt/petaricons";
inline std::string besideGame(std::string_view name) { return platform::joinPath(kGameDir, name); }

// What a presented frame shows.
enum class Screen { Title, Duel, Judgement, Tableau, Banner };

struct Frame {
    std::int64_t tick;
    std::vector<gfx::Playfield::Drawn> drawn;  // since the frame's last clear
    game::GameState state;                     // the game's state as it was presented
    int pumps = 0;                             // event pumps made before it

    // Title menu, a duel window waiting, the judgement of a strike, the
    // end-of-round tableau or a victory banner.
    Screen screen() const;

    // The text printed at (x, y), if any.
    std::optional<std::string> textAt(int x, int y) const;
    // The cells drawn, in order.
    std::vector<gfx::Playfield::Drawn> cells() const;
    bool hasText(const std::string& text) const;
};

class GameHarness {
public:
    // With a duel link, the game plays a match over the network in that room.
    explicit GameHarness(std::int64_t startTick = 1000, net::DuelLink* duel = nullptr, std::string duelCode = {});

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
    // Called with each frame right after it is recorded; a test may script
    // events or random numbers here.
    std::function<void(const Frame&)> onFrame;

    // Queues the random numbers of one round's deal and duel window length.
    struct Deal {
        int x1, y1, x2, y2;
        int WA = 250;
    };
    void queueDeal(const Deal& deal);
    // Scripts the keys that confirm the given title menu row from the very
    // first menu (Q held for each row down, then P), before runUntilExit.
    // Returns the tick at which the match's first round begins.
    std::int64_t chooseRow(int row);

    // Index of the first frame at or after `from` that shows the screen, or -1.
    int findFrame(Screen screen, int from = 0) const;

    game::GameState& st() { return game.state(); }
};

// The random number r that makes floor(r * count) + offset come out as value.
double drawingOf(int value, int count, int offset = 0);

// A sheet picture whose every cell has a distinct colour at its centre, so
// tests can tell which cell was drawn.
platform::Image testSheetPicture();

}  // namespace test
