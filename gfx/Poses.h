#pragma once
// Where each pose lies on the character sheet, by the round's facing:
// face 0 means player 1 stands left and takes the authored (right-facing)
// half, player 2 the mirrored half; face 192 swaps the halves.

namespace gfx {

struct SheetCell {
    int sx;
    int sy;
    friend bool operator==(const SheetCell&, const SheetCell&) = default;
};

namespace pose {

constexpr SheetCell standing1(int face) { return {face, 0}; }
constexpr SheetCell striking1(int face) { return {face, 64}; }
constexpr SheetCell knocked1(int face) { return {face + 64, 0}; }
constexpr SheetCell endOfRound1() { return {128, 0}; }

constexpr SheetCell standing2(int face) { return {192 - face, 192}; }
constexpr SheetCell striking2(int face) { return {192 - face, 256}; }
constexpr SheetCell knocked2(int face) { return {256 - face, 192}; }
constexpr SheetCell endOfRound2() { return {128, 192}; }

// Player 1's striking figure, facing right toward the menu rows.
constexpr SheetCell menuCursor() { return {0, 64}; }

}  // namespace pose
}  // namespace gfx
