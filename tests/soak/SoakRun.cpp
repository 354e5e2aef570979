/*
 * Drives one long seeded game run and checks it frame by frame. The constructor wires the game to
 * a recording playfield, the model media layer, counting effects and the key script, then hooks
 * the platform: each present calls onPresent, each pump first schedules a second of keys, a close
 * request calls onClose, and every media command passes through onCommand. onPresent checks that
 * the previous frame's wait returned on time, classifies the new frame from what was drawn and the
 * game state, and applies that kind's rules, following each round from openRound to endRound.
 * fault builds a message with seed, round, tick, frame kind and state, and throws SoakFault.
 */
#include "soak/SoakRun.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/KeyCodes.h"
#include "platform/PathSyntax.h"
#include "support/GameHarness.h"

// The field the fighters are drawn on: the real one, unless the build asks
// for a smaller one (see CMakeLists.txt).
#ifndef SOAK_FIELD_WIDTH
#define SOAK_FIELD_WIDTH 400
#define SOAK_FIELD_HEIGHT 300
#endif

namespace soak {

namespace {

// The folder the game is told it lies in; effects are played from it.
constexpr char kGameDir[] = "/soak";

}  // namespace

// Names for fault messages; "?" covers a value outside the listed kinds.
const char* nameOf(FrameKind kind) {
    switch (kind) {
        case FrameKind::None: return "start-up";
        case FrameKind::Title: return "title menu";
        case FrameKind::ConfirmPause: return "pause after the choice";
        case FrameKind::Duel: return "duel window";
        case FrameKind::KnockBack: return "knock-back";
        case FrameKind::Miss: return "miss";
        case FrameKind::Tableau: return "end-of-round tableau";
        case FrameKind::Banner: return "victory banner";
    }
    return "?";
}

// Paths are compared whole, under the game folder: the confirm sound, the strike sound, or
// anything else, which checkEveryFrame requires to stay at zero.
void SoakRun::CountingEffects::play(const std::string& path) {
    if (path == platform::joinPath(kGameDir, "koe.WAV")) {
        ++confirms;
    } else if (path == platform::joinPath(kGameDir, "don.WAV")) {
        ++strikes;
    } else {
        ++others;
    }
}

// The media clock reads the scripted platform's time, so tunes run out on game time; the media and
// key streams get seeds derived from the run seed, so one seed reproduces the whole run.
SoakRun::SoakRun(const RunOptions& options)
    : options_(options),
      platform_(options.seed),
      PIC_(platform::Image(SOAK_FIELD_WIDTH, SOAK_FIELD_HEIGHT, {33, 49, 24}), text_),
      CHRr_(test::testSheetPicture()),
      media_([this] { return platform_.script.now(); }, options.seed ^ 0x9E3779B97F4A7C15ull,
             options.mediaFailOneIn),
      game_({platform_, PIC_, CHRr_, media_, effects_, kGameDir}),
      keys_(platform_.script, options.seed * 0x2545F4914F6CDD1Dull + 1, platform_.script.now()) {
    // Recording keeps the drawn items that classify, drewCell and the frame checks read.
    PIC_.setRecording(true);
    platform_.onPresent = [this](const platform::Image&) { onPresent(); };
    platform_.beforePump = [this] { keys_.fillUntil(platform_.script.now() + 1000); };
    platform_.onClose = [this] { onClose(); };
    media_.onCommand = [this](std::string_view command, bool executed) { onCommand(command, executed); };
}

// Never returns: it always throws, carrying enough state to replay the run from its seed.
void SoakRun::fault(const std::string& what) const {
    const game::GameState& st = game_.state();
    std::ostringstream out;
    out << "seed " << options_.seed << ", round " << report_.rounds << ", tick " << platform_.script.now()
        << ", " << nameOf(kind_) << ": " << what << "\n  state: mode " << st.mode << ", P1 (" << st.x1 << ", "
        << st.y1 << ") life " << st.life1 << ", P2 (" << st.x2 << ", " << st.y2 << ") life " << st.life2
        << ", act " << st.act1 << "/" << st.act2 << ", keys Q " << st.keyQ << " P " << st.keyP << ", base "
        << st.baseTick << ", bgmOn " << st.bgmOn;
    throw SoakFault(out.str());
}

RunReport SoakRun::run() {
    // With no round count, present count or tick to close at, nothing would close the window and
    // Form_Load would not return.
    if (options_.rounds == 0 && options_.closeAtPresent == 0 && options_.closeAtTick == 0) {
        throw std::logic_error("a run needs an end");
    }
    if (options_.closeAtTick != 0) platform_.script.close(options_.closeAtTick);
    // Form_Load runs the whole game; the close makes it ask for a process exit, which the platform
    // throws as ProcessExit, ending the load here.
    try {
        game_.Form_Load();
    } catch (const platform::ProcessExit&) {
    }
    expect(closed_, "the game ended without a close");
    expect(platform_.exitedInsidePump(), "the process did not end inside the pump that closed the window");
    expect(!game_.state().bgmOn && !media_.open(), "the tune is still open after the close");
    // After the close only the tune's shutdown may reach the media layer: stop then close when it
    // was on, nothing when it was off.
    const std::vector<std::string> expected =
        bgmOnAtClose_ ? std::vector<std::string>{"stop bgm", "close bgm"} : std::vector<std::string>{};
    expect(commandsAfterClose_ == expected, [&] {
        return "the close sent " + std::to_string(commandsAfterClose_.size()) + " media commands, not " +
               std::to_string(expected.size());
    });
    // drawnAtClose_ was taken at the close, so any growth means the game drew while shutting down.
    expect(PIC_.drawn().size() == drawnAtClose_, "something was drawn after the close");
    expect(media_.faults().empty(), [&] { return "media layer: " + media_.faults().front(); });

    report_.presents = platform_.presents();
    report_.pumps = platform_.pumps();
    // The platform's default start tick is 1000, so this is game time since the start.
    report_.gameMs = platform_.script.now() - 1000;
    report_.media = media_.counts();
    report_.keys = keys_.counts();
    return report_;
}

// Runs when the close is dispatched, before the game's own handler, so these snapshots hold the
// state the shutdown starts from.
void SoakRun::onClose() {
    closed_ = true;
    bgmOnAtClose_ = game_.state().bgmOn;
    drawnAtClose_ = PIC_.drawn().size();
    report_.closedDuring = kind_;
}

void SoakRun::onCommand(std::string_view command, bool executed) {
    if (closed_) {
        commandsAfterClose_.emplace_back(command);
        return;
    }
    // Status polls, rewinds and restarts through execute keep the tune looping; everything else,
    // such as open, stop, close and play through sendString, starts or ends it.
    const bool upkeep = command == "status bgm mode" || command == "seek bgm to start" ||
                        (command == "play bgm notify" && executed);
    const auto sent = [&](const char* where) { return "\"" + std::string(command) + "\" sent " + where; };
    if (upkeep) {
        // Only a duel window keeps the tune looping.
        expect(kind_ == FrameKind::Duel, [&] { return sent("outside a duel window"); });
    } else {
        // Stop and start belong to the title menu (its entry follows a banner).
        expect(kind_ == FrameKind::None || kind_ == FrameKind::Title || kind_ == FrameKind::Banner,
               [&] { return sent("outside the title menu"); });
    }
}

bool SoakRun::drewCell(int sx, int sy) const {
    return std::any_of(PIC_.drawn().begin(), PIC_.drawn().end(), [&](const gfx::Playfield::Drawn& d) {
        return d.kind == gfx::Playfield::Drawn::Kind::Cell && d.sx == sx && d.sy == sy;
    });
}

// confirmsBefore is the confirm count at the previous present, so a menu frame with a new confirm
// sound is the pause after the choice. The order matters: menu text, then banner text, then the
// tableau's cell at (128, 0), then the strike flags; a frame with no strike flag and none of those
// marks is taken as a duel window.
FrameKind SoakRun::classify(int confirmsBefore) const {
    bool title = false, banner = false;
    for (const auto& d : PIC_.drawn()) {
        if (d.kind != gfx::Playfield::Drawn::Kind::Text) continue;
        if (d.text == "2P対戦") title = true;
        if (d.text == "1P Win" || d.text == "2P Win") banner = true;
    }
    if (title) return effects_.confirms > confirmsBefore ? FrameKind::ConfirmPause : FrameKind::Title;
    if (banner) return FrameKind::Banner;
    if (drewCell(128, 0)) return FrameKind::Tableau;
    const game::GameState& st = game_.state();
    if (st.act1 == 0 && st.act2 == 0) return FrameKind::Duel;
    // The four knocked cells: each player's, from either half of the sheet.
    if (drewCell(64, 0) || drewCell(256, 0) || drewCell(64, 192) || drewCell(256, 192)) return FrameKind::KnockBack;
    return FrameKind::Miss;
}

// checkWaitReturned reads the previous frame's kind, deadline and present time, so it must run
// before kind_, presentedAt_ and deadline_ are replaced; the start-up frame has no wait to check.
void SoakRun::onPresent() {
    const std::int64_t now = platform_.script.now();
    expect(!closed_, "a frame was presented after the close");
    if (kind_ != FrameKind::None) checkWaitReturned(now);
    kind_ = classify(confirmsSeen_);
    confirmsSeen_ = effects_.confirms;
    presentedAt_ = now;
    checkEveryFrame();

    const game::GameState& st = game_.state();
    switch (kind_) {
        case FrameKind::None:
            break;
        case FrameKind::Title:
            expect(st.baseTick == now, "the menu frame is not timed from a fresh base");
            expect(!st.bgmOn, "the tune is on during the title menu");
            // Each kind stores in deadline_ when its wait should end, for the next present to
            // check: 100 ms here, 300 for the pause, 10 for the tableau, 2000 for the banner.
            deadline_ = st.baseTick + 100;
            driveTitleMenu();
            break;
        case FrameKind::ConfirmPause:
            expect(st.baseTick == now, "the pause after the choice is not timed from a fresh base");
            expect(st.mode == st.cursor, "the match kind is not the cursor's row");
            expect(st.life1 == 100 && st.life2 == 100, "a match starts without full lives");
            deadline_ = st.baseTick + 300;
            ++report_.matches;
            break;
        case FrameKind::Duel:
            openRound();
            break;
        case FrameKind::KnockBack:
        case FrameKind::Miss: {
            if (kind_ == FrameKind::KnockBack) {
                ++knockFrames_;
            } else {
                ++missFrames_;
            }
            // Every judgement frame is timed from the first one's base: the k-th knock-back frame
            // expects its wait to end k ms after that base, a miss frame 200 ms after.
            const bool first = knockFrames_ + missFrames_ == 1;
            if (first) judgementBase_ = now;
            expect(st.baseTick == judgementBase_, "the judgement's frames are not timed from one base");
            deadline_ = st.baseTick + (kind_ == FrameKind::KnockBack ? knockFrames_ : 200);
            if (kind_ == FrameKind::KnockBack) {
                // act1 of 1 means player 1 struck, so player 2 is the fighter knocked.
                const int x = st.act1 == 1 ? st.x2 : st.x1;
                expect(x >= 0 && x <= 400, "a knocked fighter is drawn off the field");
            }
            break;
        }
        case FrameKind::Tableau:
            expect(st.baseTick == now, "the tableau is not timed from a fresh base");
            endRound();
            expect(st.life1 > 0 && st.life2 > 0, "a tableau after a life ran out");
            deadline_ = st.baseTick + 10;
            break;
        case FrameKind::Banner: {
            expect(st.baseTick == now, "the banner is not timed from a fresh base");
            endRound();
            expect(st.life1 <= 0 || st.life2 <= 0, "a banner with both lives left");
            const char* winner = st.life1 <= 0 ? "2P Win" : "1P Win";
            expect(PIC_.drawn().size() == 1 && PIC_.drawn().front().text == winner,
                   [&] { return std::string("the banner does not say ") + winner + " alone"; });
            deadline_ = st.baseTick + 2000;
            break;
        }
    }
    // The close lands 0 to 3 ms after this present, chosen by the seed, so runs end at different
    // points in the following wait.
    if (options_.closeAtPresent != 0 && platform_.presents() == options_.closeAtPresent) {
        platform_.script.close(now + static_cast<std::int64_t>(options_.seed % 4));
    }
}

void SoakRun::checkWaitReturned(std::int64_t returnedAt) {
    // On this clock every pump moves one millisecond, so the first test after
    // the counter passed the deadline comes at deadline + 1, or one pump after
    // the present for a frame that was late.
    const std::int64_t firstTest = std::max(deadline_, presentedAt_) + 1;
    const game::GameState& st = game_.state();
    const auto what = [&] {
        std::ostringstream out;
        out << "the wait presented at " << presentedAt_ << " with deadline " << deadline_ << " returned at "
            << returnedAt << ", not at " << firstTest;
        return out.str();
    };
    // A strike ends the duel window's wait early, so only an upper limit applies there.
    if (kind_ == FrameKind::Duel && (st.act1 == 1 || st.act2 == 1)) {
        expect(returnedAt <= firstTest, [&] { return what() + " (a strike ended it)"; });
        return;
    }
    if (kind_ == FrameKind::Title && returnedAt > firstTest) {
        // The title's passes that would change nothing (no key held) are
        // skipped: its wait may end whole frames later, on their grid.
        const std::int64_t late = returnedAt - firstTest;
        // For example, a first test at 1101 and a return at 1301 is two whole frames late, since
        // 200 is a multiple of 100.
        expect(late % 100 == 0 && deadline_ >= presentedAt_, [&] { return what() + " (not on the frames' grid)"; });
        return;
    }
    expect(returnedAt == firstTest, what);
}

void SoakRun::checkEveryFrame() {
    const game::GameState& st = game_.state();
    for (int life : {st.life1, st.life2}) {
        // Lives start at 100 and lose 5 or 15 at a time; -10 is the lowest reachable, a hit of 15
        // on a life of 5.
        expect(life % 5 == 0 && life >= -10 && life <= 100, [&] { return "a life of " + std::to_string(life); });
    }
    expect((st.act1 == 0 || st.act1 == 1) && (st.act2 == 0 || st.act2 == 1) && st.act1 + st.act2 <= 1,
           "strike flags other than at most one 1");
    expect((st.keyQ == 0 || st.keyQ == -1) && (st.keyP == 0 || st.keyP == -1), "a press flag neither 0 nor -1");
    expect(st.cursor >= 0 && st.cursor <= 3 && st.mode >= 0 && st.mode <= 3, "cursor or mode out of range");
    expect(st.bgmOn == media_.open(), st.bgmOn ? "bgmOn is true while the tune is closed"
                                               : "bgmOn is false while the tune is open");
    expect(media_.faults().empty(), [&] { return "media layer: " + media_.faults().front(); });
    expect(effects_.others == 0, "a sound effect other than the two");
}

void SoakRun::openRound() {
    const game::GameState& st = game_.state();
    const std::int64_t now = platform_.script.now();
    ++report_.rounds;
    ++report_.roundsByMode[static_cast<std::size_t>(st.mode)];
    expect(st.baseTick == now, "the duel window is not timed from a fresh base");
    expect(st.life1 > 0 && st.life2 > 0, "a round dealt after a life ran out");
    expect(st.x1 >= 30 && st.x1 <= 369 && st.x2 >= 30 && st.x2 <= 369, "a dealt x outside 30..369");
    expect(st.y1 >= 30 && st.y1 <= 269 && st.y2 >= 30 && st.y2 <= 269, "a dealt y outside 30..269");
    expect(st.face == (st.x1 < st.x2 ? 0 : 192), "the facing does not follow the deal");
    // The window length comes from the last random draw before this present: a draw of 0.5 gives
    // 150 + 250 = 400 ms, and draws below 1 keep it at 549 or less.
    const int WA = static_cast<int>(platform_.lastRandom() * 300) + 250;  // the round's last draw
    expect(WA >= 250 && WA <= 549, [&] { return "a duel window of " + std::to_string(WA) + " ms"; });
    deadline_ = st.baseTick + WA;

    // Both standing, facing each other: player 1 from the authored half when
    // on the left, player 2 from the other half.
    const std::vector<gfx::Playfield::Drawn>& drawn = PIC_.drawn();
    const int sx1 = st.face == 0 ? 0 : 192, sx2 = st.face == 0 ? 192 : 0;
    // The first two entries are the bars; entries 2 and 3 must be the fighters, each placed 32
    // above and left of its position.
    expect(drawn.size() == 4 && drawn[2].x == st.x1 - 32 && drawn[2].y == st.y1 - 32 && drawn[2].sx == sx1 &&
               drawn[2].sy == 0 && drawn[3].x == st.x2 - 32 && drawn[3].y == st.y2 - 32 && drawn[3].sx == sx2 &&
               drawn[3].sy == 192,
           "the opening frame is not the two bars and both fighters standing");

    deal_ = Deal{st.x1, st.y1, st.x2, st.y2, st.life1, st.life2};
    strikesAtDeal_ = effects_.strikes;
    knockFrames_ = 0;
    missFrames_ = 0;
    // Closing at the deal of the last counted round makes the run end inside that duel window.
    if (options_.rounds != 0 && report_.rounds == options_.rounds) platform_.script.close(now);
}

void SoakRun::endRound() {
    expect(deal_.has_value(), "a round ended that was never dealt");
    const Deal d = *deal_;
    deal_.reset();
    const game::GameState& st = game_.state();
    expect(st.y1 == d.y1 && st.y2 == d.y2, "a fighter moved up or down");
    // Each frame checks that at most one strike flag is set, so this picks the striker or 0 for
    // nobody.
    const int striker = st.act1 == 1 ? 1 : st.act2 == 1 ? 2 : 0;
    if (striker == 0) {
        ++report_.idle;
        expect(st.x1 == d.x1 && st.x2 == d.x2 && st.life1 == d.life1 && st.life2 == d.life2 &&
                   knockFrames_ + missFrames_ == 0 && effects_.strikes == strikesAtDeal_,
               "a round nobody struck in changed something");
        return;
    }
    expect(effects_.strikes == strikesAtDeal_ + 1, "not one strike sound for the strike");
    // A hit needs x within 70 and y within 60: dealt x of 100 and 160 hit, 100 and 170 miss.
    const bool hit = std::abs(d.x1 - d.x2) < 70 && std::abs(d.y1 - d.y2) < 60;
    if (!hit) {
        ++report_.misses;
        const bool p1 = striker == 1;
        expect(missFrames_ == 1 && knockFrames_ == 0, "a miss not shown as one frame");
        expect(st.x1 == d.x1 && st.x2 == d.x2, "a fighter moved on a miss");
        expect(st.life1 == d.life1 - (p1 ? 5 : 0) && st.life2 == d.life2 - (p1 ? 0 : 5),
               "a miss did not cost its striker 5");
        return;
    }
    ++report_.hits;
    const bool struckIsP2 = striker == 1;
    const int x0 = struckIsP2 ? d.x2 : d.x1;
    const int xEnd = struckIsP2 ? st.x2 : st.x1;
    expect((struckIsP2 ? st.x1 == d.x1 : st.x2 == d.x2), "the striker moved");
    // The struck fighter flies the way its striker faces; on equal x player 1
    // counts as the one on the right.
    const bool fliesRight = struckIsP2 ? d.x1 < d.x2 : !(d.x1 < d.x2);
    if (fliesRight) {
        expect(xEnd >= 401 && xEnd <= 405, [&] { return "knocked right but left at x " + std::to_string(xEnd); });
        // The length matches 5 per frame until past the edge: from x0 380, (400 - 380) / 5 + 1 = 5
        // frames, ending at 405.
        expect(knockFrames_ == (400 - x0) / 5 + 1, "a knock-back to the right of the wrong length");
    } else {
        expect(xEnd >= -5 && xEnd <= -1, [&] { return "knocked left but left at x " + std::to_string(xEnd); });
        // From x0 12, 12 / 5 + 1 = 3 frames: 12, 7, 2, then -3.
        expect(knockFrames_ == x0 / 5 + 1, "a knock-back to the left of the wrong length");
    }
    expect(st.life1 == d.life1 - (struckIsP2 ? 0 : 15) && st.life2 == d.life2 - (struckIsP2 ? 15 : 0),
           "a hit did not cost the struck fighter 15");
}

void SoakRun::driveTitleMenu() {
    // Steer the cursor to the kind of match played least so far, a menu pass
    // at a time: Q held across the end of a pass moves the cursor, P confirms.
    const auto& byMode = report_.roundsByMode;
    // min_element returns the first of equal counts, so ties go to the lowest mode.
    const int target = static_cast<int>(std::min_element(byMode.begin(), byMode.end()) - byMode.begin());
    // Pressed 20 ms into a 100 ms menu frame and held 90 ms, the key is still down when that pass
    // ends.
    const std::int64_t soon = platform_.script.now() + 20;
    keys_.press(game_.state().cursor == target ? platform::KEY_P : platform::KEY_Q, soon, 90);
}

}  // namespace soak
