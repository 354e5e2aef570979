#pragma once
// The two players' keys, Q and P, as the keyboard, a touch screen's two
// halves and up to two gamepads hold them. A key counts as held while any of its sources holds it: the game sees
// a key-down when a source presses it and a key-up only when the last source
// lets go. Every system feeds its keyboard and its pads through this one
// class, so the rule is the same on all of them.
//
// Pads take player slots in the order they are connected: the first is
// player 1 (its buttons are Q), the second player 2 (its buttons are P). A
// pad unplugged frees its slot and lets go of what it held; the next pad to
// arrive takes the first free slot. Start on any pad, slotted or not, is P.
//
// In a match over the network each machine has one player: there every
// source, Q and P on the keyboard, either half of a touch screen and every
// pad's buttons, holds that player's key, P.

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// What a pad's buttons ask for: any face or shoulder button held, Start held.
struct PadButtons {
    bool strike = false;
    bool start = false;
    bool operator==(const PadButtons&) const = default;
};

class PlayerKeys {
public:
    // The keyboard: Q and P go through the held-by-any rule, every other key
    // straight to the game.
    void keyDown(WindowEvents& game, std::int16_t keyCode, std::int16_t shift);
    void keyUp(WindowEvents& game, std::int16_t keyCode, std::int16_t shift);

    // A touch screen's half, player 1's or player 2's, is held (by one
    // finger or more) or let go. Unlike a held button it does not press
    // again: one touch is one press, as one tap of a key is.
    void touchHeld(WindowEvents& game, int player, bool held);

    // A pad, named by the system's own id for it, has arrived or gone.
    void padAdded(std::int64_t pad);
    void padRemoved(WindowEvents& game, std::int64_t pad);

    // The pad's buttons now. A held button presses its key again on every
    // call, as a held key's auto-repeat does, so a press the game has taken
    // comes back while the button stays down.
    void padButtons(WindowEvents& game, std::int64_t pad, PadButtons now);

    // 1 or 2 for a pad holding a player's slot, 0 for none (or no such pad).
    int playerOf(std::int64_t pad) const;
    bool hasPads() const { return !pads_.empty(); }

    // One player on this machine (a match over the network) or two. A
    // change lets go of every key held, so nothing stays down that was held
    // under the other rule; a pad's button still down presses again at its
    // next reading.
    void setOnePlayer(WindowEvents& game, bool one);
    bool onePlayer() const { return onePlayer_; }

private:
    // Sources of a key as bits: the keyboard, the touch screen's left and
    // right halves, then one bit per pad.
    static constexpr unsigned kKeyboard = 1;
    static constexpr unsigned kTouchLeft = 2;
    static constexpr unsigned kTouchRight = 4;
    static constexpr unsigned kFirstPadBit = 8;
    enum Key { kQ, kP };

    struct Pad {
        std::int64_t id;
        int player;    // 1, 2, or 0 when both slots were taken
        unsigned bit;  // its source bit
        PadButtons held;
    };

    void press(WindowEvents& game, Key key, unsigned source);
    void release(WindowEvents& game, Key key, unsigned source);
    Pad* find(std::int64_t pad);

    // Which key a player's source holds: its own, or P for the one player.
    Key keyOfPlayer(int player) const { return player == 1 && !onePlayer_ ? kQ : kP; }

    unsigned holders_[2] = {0, 0};
    std::vector<Pad> pads_;
    bool onePlayer_ = false;
};

}  // namespace platform
