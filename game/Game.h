#pragma once
// The game itself: start-up, the endless title-and-match loop, and every
// procedure it runs. All of them share one GameState.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameState.h"
#include "game/ScreenTexts.h"
#include "gfx/Playfield.h"
#include "gfx/Poses.h"
#include "gfx/Sheet.h"
#include "net/DuelLink.h"
#include "net/DuelSession.h"
#include "platform/Platform.h"
#include "platform/UnitRandom.h"
#include "sound/EffectPlayer.h"
#include "sound/MediaLayer.h"

namespace game {

struct Services {
    platform::Platform& platform;
    gfx::Playfield& PIC;
    gfx::Sheet& CHRr;
    sound::MediaLayer& media;
    sound::EffectPlayer& effects;
    std::string exeDir;  // where the sound effects lie
    // A match over the network: the connection to its room and the room's
    // code. Without one, the game is played at one keyboard only.
    net::DuelLink* duel = nullptr;
    std::string duelCode = {};
};

class Game final : public platform::WindowEvents {
public:
    explicit Game(Services services);

    // Start-up, then the loop. Leaves only through the process exit.
    [[noreturn]] void Form_Load();

    // The window's event procedures, run inside the event pump.
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift) override;
    void Form_KeyUp(std::int16_t KeyCode, std::int16_t Shift) override;

    // Frame pacing: presents, then pumps events until the tick counter has
    // passed baseTick + WA.
    void WAIT(std::int32_t WA);
    // The duel window of one round.
    void WAI(std::int32_t WA);
    // The title menu; returns when a match is chosen.
    void TitleN();
    // The round's judgement, and the two victory banners.
    void Han();
    void win1();
    void win2();
    // Both life bars.
    void life();
    // The tune (0 start, 1 stop, 2 keep looping) and the sound effects.
    void Bgm(std::int16_t command);
    void PlayWav(std::string_view name);

    // Whether an idle screen is up: the title menu, or a network match's
    // waiting screen, from its entry until a match is chosen or begins (the
    // confirm shout starts the match). The sound device rests only then.
    bool onIdleScreen() const { return idleScreen_; }

    GameState& state() { return st_; }
    const GameState& state() const { return st_; }

private:
    void setTimeBase();
    void present();
    void playMatch();
    int drawRange(int count, int offset);  // floor(r * count) + offset
    bool oneIn(int n);                     // a chance of one in n
    // Sleeps on the event queue while the deadline is more than about a
    // millisecond away, for at most capMs.
    void restBefore(std::int64_t deadline, int capMs);
    bool passed(std::int64_t deadline);
    // WAIT for the idle screens' loops (the title, the waiting screen),
    // whose passes repeat until a key or the room changes something: passes
    // that would change nothing are skipped, and the page sleeps through
    // them until a key, a pad or the room.
    void idlePass(std::int32_t WA);
    void pace(std::int32_t WA, bool idleLoop);
    // Whether the idle screen's next pass would change nothing: neither key
    // is held, and no match is ready to begin. Only a key or a room's
    // message can change that.
    bool idleScreenStill() const;
    // Draws a character centred at (x, y) in the given sheet cell.
    void drawCharacter(int x, int y, gfx::SheetCell cell);
    bool strikeLands() const;
    void showBanner(const PlacedText& banner);

    // A match over the network (NetworkDuel.cpp). The waiting screen until
    // both players are in (or both asked for another match); the duel window
    // judged from both machines' reports; the way out when the other player
    // is gone. The session's end is noticed after every event pump: from
    // then on every wait returns at once, without a frame, and the match's
    // steps return one after another to the loop. (No exception carries it
    // out: the browser's game suspends inside these steps, and a suspended
    // game cannot be unwound through a try block.)
    bool duelLive() const;
    bool duelOver() const;
    void duelLobby();
    void duelWindow(std::int32_t WA);
    void markOwnFighter();
    void showDuelEnd();
    std::int64_t micros();

    GameState st_;
    Services io_;
    bool idleScreen_ = false;  // none before the first title
    std::optional<net::DuelSession> duel_;
    bool duelPlaying_ = false;          // a network match, or its waiting screen
    platform::UnitRandom matchRandom_;  // seeded alike on both machines
};

}  // namespace game
