#include "platform/PlayerKeys.h"

#include <algorithm>

#include "platform/KeyCodes.h"

namespace platform {

namespace {

constexpr std::int16_t kCode[2] = {KEY_Q, KEY_P};

int keyOf(std::int16_t code) { return code == KEY_Q ? 0 : code == KEY_P ? 1 : -1; }

}  // namespace

void PlayerKeys::keyDown(WindowEvents& game, std::int16_t keyCode, std::int16_t shift) {
    if (const int key = keyOf(keyCode); key >= 0) holders_[key] |= kKeyboard;
    game.Form_KeyDown(keyCode, shift);
}

void PlayerKeys::keyUp(WindowEvents& game, std::int16_t keyCode, std::int16_t shift) {
    if (const int key = keyOf(keyCode); key >= 0) {
        holders_[key] &= ~kKeyboard;
        if (holders_[key] != 0) return;  // a pad or a touch still holds it
    }
    game.Form_KeyUp(keyCode, shift);
}

void PlayerKeys::touchHeld(WindowEvents& game, int player, bool held) {
    if (player != 1 && player != 2) return;
    const Key key = player == 1 ? kQ : kP;
    if (held) press(game, key, kTouch);
    else if (holders_[key] & kTouch) release(game, key, kTouch);
}

void PlayerKeys::padAdded(std::int64_t pad) {
    if (find(pad)) return;
    int player = 0;
    for (int slot : {1, 2}) {
        if (std::none_of(pads_.begin(), pads_.end(), [slot](const Pad& p) { return p.player == slot; })) {
            player = slot;
            break;
        }
    }
    unsigned bit = kTouch << 1;
    while (std::any_of(pads_.begin(), pads_.end(), [bit](const Pad& p) { return p.bit == bit; })) bit <<= 1;
    pads_.push_back({pad, player, bit, {}});
}

void PlayerKeys::padRemoved(WindowEvents& game, std::int64_t pad) {
    Pad* p = find(pad);
    if (!p) return;
    padButtons(game, pad, {});
    pads_.erase(pads_.begin() + (p - pads_.data()));
}

void PlayerKeys::padButtons(WindowEvents& game, std::int64_t pad, PadButtons now) {
    Pad* p = find(pad);
    if (!p) return;
    // Start is P on any pad; the other buttons are the slot's own key.
    const bool holdsP = now.start || (p->player == 2 && now.strike);
    const bool holdsQ = p->player == 1 && now.strike;
    const bool heldP = p->held.start || (p->player == 2 && p->held.strike);
    const bool heldQ = p->player == 1 && p->held.strike;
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
    return nullptr;
}

}  // namespace platform
