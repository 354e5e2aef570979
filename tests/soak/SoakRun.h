#pragma once
// One long run of the whole game on the scripted platform: random keys, a
// model media layer, and after every frame and every round the game's
// invariants checked. The first broken invariant ends the run with a
// SoakFault that names the seed, the round and the tick.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "game/Game.h"
#include "gfx/Playfield.h"
#include "gfx/Sheet.h"
#include "gfx/TextPainter.h"
#include "soak/KeyScript.h"
#include "soak/ModelMedia.h"
#include "soak/SoakPlatform.h"
#include "sound/EffectPlayer.h"

namespace soak {

struct SoakFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a presented frame is, told from what was drawn on it and the state.
enum class FrameKind { None, Title, ConfirmPause, Duel, KnockBack, Miss, Tableau, Banner };
const char* nameOf(FrameKind kind);

struct RunOptions {
    std::uint64_t seed = 1;
    int rounds = 0;            // close the window when this round's duel opens (0: no limit)
    std::int64_t closeAtPresent = 0;  // or when this frame is presented, a few ms later (0: never)
    std::int64_t closeAtTick = 0;     // or at this tick (0: never)
    int mediaFailOneIn = 40;   // how often the model media layer fails a command
};

struct RunReport {
    std::array<int, 4> roundsByMode{};  // rounds dealt, by match kind
    int rounds = 0, hits = 0, misses = 0, idle = 0, matches = 0;
    std::int64_t presents = 0, pumps = 0, gameMs = 0;
    FrameKind closedDuring = FrameKind::None;
    ModelMedia::Counts media;
    KeyScript::Counts keys;
};

class SoakRun {
public:
    explicit SoakRun(const RunOptions& options);
    // Plays until the close; throws SoakFault at the first broken invariant.
    RunReport run();

private:
    class CountingEffects final : public sound::EffectPlayer {
    public:
        int confirms = 0, strikes = 0, others = 0;
        void play(const std::string& path) override;
    };
    struct Deal {
        int x1, y1, x2, y2, life1, life2;
    };

    [[noreturn]] void fault(const std::string& what) const;
    // `what` is a text, or something that makes one only when it is needed
    // (the checks run millions of times).
    template <typename Message>
    void expect(bool ok, Message&& what) const {
        if (ok) return;
        if constexpr (std::is_invocable_v<Message>) {
            fault(what());
        } else {
            fault(std::string(what));
        }
    }
    void onPresent();
    void onCommand(std::string_view command, bool executed);
    void onClose();
    FrameKind classify(int confirmsBefore) const;
    void checkWaitReturned(std::int64_t returnedAt);
    void checkEveryFrame();
    void openRound();
    void endRound();
    void driveTitleMenu();
    bool drewCell(int sx, int sy) const;

    RunOptions options_;
    SoakPlatform platform_;
    gfx::NoTextPainter text_;
    gfx::Playfield PIC_;
    gfx::Sheet CHRr_;
    ModelMedia media_;
    CountingEffects effects_;
    game::Game game_;
    KeyScript keys_;
    RunReport report_;

    // The wait now running: what it showed, from when, until when.
    FrameKind kind_ = FrameKind::None;
    std::int64_t presentedAt_ = 0;
    std::int64_t deadline_ = 0;
    int confirmsSeen_ = 0;
    int strikesAtDeal_ = 0;
    std::optional<Deal> deal_;
    int knockFrames_ = 0;
    int missFrames_ = 0;
    std::int64_t judgementBase_ = 0;
    // The close.
    bool closed_ = false;
    bool bgmOnAtClose_ = false;
    std::size_t drawnAtClose_ = 0;
    std::vector<std::string> commandsAfterClose_;
};

}  // namespace soak
