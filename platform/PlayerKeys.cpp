/*
 * Merges the keyboard, the two touch halves and each pad into two bit masks, holders_[kQ] and
 * holders_[kP], one bit per source. press sets a bit and forwards a key-down. release clears it
 * and forwards a key-up only when the mask reaches zero. keyDown and keyUp apply the same rule to
 * the keyboard bit directly. Pads carry a slot and a distinct source bit from padAdded until
 * padRemoved. setOnePlayer empties both masks, so bits set under one mapping never linger under
 * the other.
 */
#include "platform/PlayerKeys.h"

#include <algorithm>

#include "platform/KeyCodes.h"

namespace platform {

namespace {

constexpr std::int16_t kCode[2] = {KEY_Q, KEY_P};

// Returns the index into kCode and holders_ (0 for Q, 1 for P), or -1 for any other key, which
// keyDown and keyUp pass through untouched.
int keyOf(std::int16_t code) { return code == KEY_Q ? 0 : code == KEY_P ? 1 : -1; }

}  // namespace

void PlayerKeys::keyDown(WindowEvents& game, std::int16_t keyCode, std::int16_t shift) {
    int key = keyOf(keyCode);
    // With one player, keyboard Q is folded onto P, so the game receives KEY_P for either key.
    if (key >= 0 && onePlayer_) key = kP;
    if (key >= 0) holders_[key] |= kKeyboard;
    // Every key-down is forwarded, even when the key is already held, so the keyboard's
    // auto-repeat still reaches the game.
    game.Form_KeyDown(key >= 0 ? kCode[key] : keyCode, shift);
}

void PlayerKeys::keyUp(WindowEvents& game, std::int16_t keyCode, std::int16_t shift) {
    int key = keyOf(keyCode);
    if (key >= 0 && onePlayer_) key = kP;
    if (key >= 0) {
        holders_[key] &= ~kKeyboard;
        if (holders_[key] != 0) return;  // another source still holds it
    }
    game.Form_KeyUp(key >= 0 ? kCode[key] : keyCode, shift);
}

void PlayerKeys::touchHeld(WindowEvents& game, int player, bool held) {
    if (player != 1 && player != 2) return;
    const Key key = keyOfPlayer(player);
    const unsigned half = player == 1 ? kTouchLeft : kTouchRight;
    // A let-go only releases if this half's bit is set, so a let-go with no earlier hold sends no
    // key-up.
    if (held) press(game, key, half);
    else if (holders_[key] & half) release(game, key, half);
}

void PlayerKeys::setOnePlayer(WindowEvents& game, bool one) {
    if (one == onePlayer_) return;
    onePlayer_ = one;
    for (Key key : {kQ, kP}) {
        // Only keys some source holds get a key-up, sent with shift 0.
        if (holders_[key] == 0) continue;
        holders_[key] = 0;
        game.Form_KeyUp(kCode[key], 0);
    }
    // Forgetting each pad's last reading stops its next padButtons call from releasing a key this
    // loop already lifted.
    for (Pad& p : pads_) p.held = {};
}

void PlayerKeys::padAdded(std::int64_t pad) {
    // A pad id already known is ignored, so a repeated arrival keeps its slot and bit.
    if (find(pad)) return;
    int player = 0;
    for (int slot : {1, 2}) {
        // A slot is free when no pad holds it; with both taken, player stays 0.
        if (std::none_of(pads_.begin(), pads_.end(), [slot](const Pad& p) { return p.player == slot; })) {
            player = slot;
            break;
        }
    }
    unsigned bit = kFirstPadBit;
    while (std::any_of(pads_.begin(), pads_.end(), [bit](const Pad& p) { return p.bit == bit; })) bit <<= 1;
    pads_.push_back({pad, player, bit, {}});
}

void PlayerKeys::padRemoved(WindowEvents& game, std::int64_t pad) {
    Pad* p = find(pad);
    if (!p) return;
    // Releases through padButtons with nothing held while the pad is still in pads_, because
    // padButtons finds it by id.
    padButtons(game, pad, {});
    pads_.erase(pads_.begin() + (p - pads_.data()));
}

void PlayerKeys::padButtons(WindowEvents& game, std::int64_t pad, PadButtons now) {
    Pad* p = find(pad);
    if (!p) return;
    // Start is P on any pad; the other buttons are the slot's own key, and
    // every pad's for the one player.
    const bool slotted = p->player != 0 || onePlayer_;
    // An unslotted pad maps to kP here, but with two players slotted is false, so only its Start
    // counts.
    const Key own = keyOfPlayer(p->player);
    const bool holdsP = now.start || (slotted && own == kP && now.strike);
    const bool holdsQ = slotted && own == kQ && now.strike;
    const bool heldP = p->held.start || (slotted && own == kP && p->held.strike);
    const bool heldQ = slotted && own == kQ && p->held.strike;
    // The new reading is stored before pressing, so the next call compares against it.
    p->held = now;
    if (holdsQ) press(game, kQ, p->bit);
    else if (heldQ) release(game, kQ, p->bit);
    if (holdsP) press(game, kP, p->bit);
    else if (heldP) release(game, kP, p->bit);
}

int PlayerKeys::playerOf(std::int64_t pad) const {
    for (const Pad& p : pads_) {
        if (p.id == pad) return p.player;
    }
    return 0;
}

void PlayerKeys::press(WindowEvents& game, Key key, unsigned source) {
    holders_[key] |= source;
    game.Form_KeyDown(kCode[key], 0);
}

void PlayerKeys::release(WindowEvents& game, Key key, unsigned source) {
    holders_[key] &= ~source;
    if (holders_[key] == 0) game.Form_KeyUp(kCode[key], 0);
}

PlayerKeys::Pad* PlayerKeys::find(std::int64_t pad) {
    for (Pad& p : pads_) {
        if (p.id == pad) return &p;
    }
    // The returned pointer into pads_ is invalidated by padAdded's push_back or padRemoved's
    // erase.
    return nullptr;
}

}  // namespace platform
