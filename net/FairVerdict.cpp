/*
 * Drops any reaction outside the window, then the smaller one left wins, with player 1 taking a
 * tie.
 */
#include "net/FairVerdict.h"

namespace net {

Striker fairVerdict(int windowMs, Reaction player1, Reaction player2) {
    // With a 500 ms window, 500999 µs still counts but 501000 does not.
    if (player1 && !insideWindow(*player1, windowMs)) player1.reset();
    if (player2 && !insideWindow(*player2, windowMs)) player2.reset();
    if (player1 && (!player2 || *player1 <= *player2)) return Striker::Player1;
    if (player2) return Striker::Player2;
    return Striker::Nobody;
}

}  // namespace net
