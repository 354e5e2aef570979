// A match over the network. It is played exactly as a two-player match at
// one keyboard, but each machine has one player (any of its keys strikes for
// them), the deals come from a generator seeded alike on both machines from
// the room, and the duel window's strike is decided from both machines'
// reports, each timing its own player from its own standing frame.

#include <algorithm>

#include "game/Game.h"

namespace game {

namespace {
// Between passes of the duel window the loop may sleep, but not so long that
// the tune's upkeep falls behind.
constexpr int kMaxRestMs = 4;
}  // namespace

bool Game::duelLive() const { return duel_ && !duel_->ended(); }

std::int64_t Game::micros() { return io_.platform.ticks() * 1000; }

bool Game::duelOver() const { return duelPlaying_ && duel_->ended(); }

void Game::duelLobby() {
    duelPlaying_ = true;
    idleScreen_ = true;
    Bgm(1);
    st_.life1 = 100;
    st_.life2 = 100;
    st_.mode = 0;
    for (;;) {
        const bool rematch = duel_->matchesStarted() > 0;
        io_.PIC.clear();
        const PlacedText& heading = rematch && !duel_->askedAgain() ? kDuelAskAgain : kDuelWaiting;
        io_.PIC.setPen(heading.x, heading.y);
        io_.PIC.print(heading.text);
        io_.PIC.setPen(kDuelRoom.x, kDuelRoom.y);
        io_.PIC.print(kDuelRoom.text);
        const std::string& code = duel_->roomCode();
        for (std::size_t i = 0; i < code.size(); ++i) {
            io_.PIC.setPen(kDuelCodeX + kDuelCodePitch * static_cast<int>(i), kDuelRoom.y);
            io_.PIC.print(std::string_view(code).substr(i, 1));
        }
        setTimeBase();
        idlePass(100);
        if (duelOver()) return;
        if (rematch && st_.keyP == -1) duel_->askAgain();
        if (duel_->readyForMatch()) break;
    }
    idleScreen_ = false;
    matchRandom_.seed(duel_->startMatch());
    PlayWav("koe.WAV");
    st_.bgmFile = "data1.mid";
    Bgm(1);
    Bgm(0);
    setTimeBase();
    WAIT(300);
    st_.keyQ = 0;
    st_.keyP = 0;
}

void Game::markOwnFighter() {
    const bool first = duel_->localPlayer() == 1;
    io_.PIC.setPen((first ? st_.x1 : st_.x2) - 10, std::max(0, (first ? st_.y1 : st_.y2) - 48));
    io_.PIC.print(kDuelYou);
}

void Game::duelWindow(std::int32_t WA) {
    if (duelOver()) return;
    present();
    net::RoundExchange& round = duel_->beginRound(WA);
    round.windowOpened(micros());
    for (;;) {
        // A key the pump hands over was pressed before the pump began, so
        // that is the strike's time.
        const std::int64_t now = micros();
        io_.platform.pumpEvents();
        if (duelOver()) return;
        Bgm(2);
        if (round.windowOpen()) {
            if (st_.keyQ == -1 || st_.keyP == -1) {
                if (st_.keyQ == -1) st_.keyQ = 0;
                if (st_.keyP == -1) st_.keyP = 0;
                if (const auto strike = round.strike(now)) {
                    duel_->report(*strike);
                } else {
                    duel_->report(round.windowOver(now));
                }
            } else if (now > round.windowDeadline()) {
                duel_->report(round.windowOver(now));
            }
        }
        if (round.decided()) {
            const net::Striker striker = round.verdict();
            if (striker == net::Striker::Player1) st_.act1 = 1;
            if (striker == net::Striker::Player2) st_.act2 = 1;
            return;
        }
        if (round.partnerGone(now)) {
            duel_->end(net::DuelEnd::PartnerSilent, "no report from the other player");
            return;
        }
        if (round.windowOpen()) {
            restBefore(round.windowDeadline() / 1000, kMaxRestMs);
        } else if (const auto silence = round.partnerDeadline()) {
            // Only the other side's report can end this wait: sleep on the
            // event queue, where it arrives.
            io_.platform.waitForEventUntil(std::min(*silence / 1000 + 1, io_.platform.ticks() + 1000));
        }
    }
}

void Game::showDuelEnd() {
    duelPlaying_ = false;
    Bgm(1);
    const PlacedText* text = &kDuelConnectionLost;
    switch (*duel_->ended()) {
        case net::DuelEnd::PartnerLeft: text = &kDuelPartnerLeft; break;
        case net::DuelEnd::PartnerSilent: text = &kDuelPartnerSilent; break;
        case net::DuelEnd::OtherVersion: text = &kDuelOtherVersion; break;
        case net::DuelEnd::BadMessage: text = &kDuelBadMessage; break;
        case net::DuelEnd::ConnectionLost: text = &kDuelConnectionLost; break;
        // The desktop games refuse a full room before the window opens, and
        // the page says so under its canvas.
        case net::DuelEnd::RoomFull: text = &kDuelConnectionLost; break;
    }
    setTimeBase();
    io_.PIC.clear();
    io_.PIC.setPen(text->x, text->y);
    io_.PIC.print(text->text);
    WAIT(2000);
    st_.keyQ = 0;
    st_.keyP = 0;
}

}  // namespace game
