#!/usr/bin/env bash
# The real game in a real X window: its size, caption (under LANG=C too),
# icon, class, the title screen and a round as they reach the screen.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$1

start_display
export LANG=C LC_ALL=C  # the caption must not depend on the game's locale
start_game "$build/petaricons"

# --- the window -----------------------------------------------------------
size=$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "400x297" ] || fail "client area is $size, not 400x297"
hints=$(xprop -id "$GAME_WINDOW" WM_NORMAL_HINTS)
grep -q "minimum size: 400 by 297" <<<"$hints" && grep -q "maximum size: 400 by 297" <<<"$hints" ||
  fail "the window can be resized: $hints"
for property in WM_NAME _NET_WM_NAME; do
  caption=$(LC_ALL=C.UTF-8 xprop -id "$GAME_WINDOW" -notype "$property")
  [ "$caption" = "$property = \"ペタリコンズ\"" ] || fail "caption reads: $caption"
done
xprop -id "$GAME_WINDOW" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "no 32 x 32 icon"
# The desktop entry's StartupWMClass groups the window under the launcher.
wm_class=$(xprop -id "$GAME_WINDOW" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "petaricons", "petaricons"' ] || fail "window class reads: $wm_class"

# Counts the pixels of a screenshot region (WxH+X+Y) that match an fx test.
count_pixels() {
  convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*w*h)]' info:
}

# --- the title screen -------------------------------------------------------
sleep 0.5
screenshot "$E2E_TMP/title.png"
[ "$(identify -format %wx%h "$E2E_TMP/title.png")" = "400x297" ] || fail "screenshot is not 400x297"
white='r==1 && g==1 && b==1'
title=$(count_pixels "$E2E_TMP/title.png" 200x16+130+78 "$white")
[ "$title" -gt 60 ] || fail "the title line is not drawn ($title white pixels)"
# Away from the texts and the cursor, the field alone: dim greens, no white.
field=$(count_pixels "$E2E_TMP/title.png" 100x60+280+10 "$white || r>0.5")
[ "$field" -eq 0 ] || fail "the field's corner is not the field picture ($field bright pixels)"

# --- a two-player round -----------------------------------------------------
key_down p
sleep 0.3
key_up p
sleep 1
screenshot "$E2E_TMP/round.png"
bars=$(count_pixels "$E2E_TMP/round.png" 400x17+0+280 'r==1 && g==1 && b==0')
[ "$bars" -ge $((17 * 200)) ] || fail "the life bars are missing ($bars yellow pixels)"
ochre=$(count_pixels "$E2E_TMP/round.png" 400x280+0+0 'r>0.6 && b<0.5')
green=$(count_pixels "$E2E_TMP/round.png" 400x280+0+0 'g>0.6 && r<0.55')
[ "$ochre" -gt 150 ] || fail "player 1 is not on the field ($ochre ochre pixels)"
[ "$green" -gt 150 ] || fail "player 2 is not on the field ($green green pixels)"
echo "title $title, field $field, bars $bars, ochre $ochre, green $green"
echo "window_test: 1 passed, 0 failed"
