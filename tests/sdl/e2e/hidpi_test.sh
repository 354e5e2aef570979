#!/usr/bin/env bash
# The real game on a desktop set to 2x: with Xft.dpi 192 in the X resource
# database (or GDK_SCALE=2) the window is 800 x 594, fixed, and shows the
# 1x title screen with every pixel as one 2 x 2 block.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$1

start_display

stop_game() {
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
}

# Starts the game, checks its client area and fixed size, and takes a
# screenshot of the title screen into $1.
title_at_size() {
  local shot=$1 want=$2 size hints
  start_game "$build/petaricons"
  size=$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  [ "$size" = "$want" ] || fail "client area is $size, not $want"
  hints=$(xprop -id "$GAME_WINDOW" WM_NORMAL_HINTS)
  grep -q "minimum size: ${want/x/ by }" <<<"$hints" && grep -q "maximum size: ${want/x/ by }" <<<"$hints" ||
    fail "the $want window can be resized: $hints"
  sleep 0.5
  screenshot "$shot"
  stop_game
  [ "$(identify -format %wx%h "$shot")" = "$want" ] || fail "screenshot $shot is not $want"
}

# Counts the pixels in which two pictures differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# --- no setting: 1x -----------------------------------------------------------
unset GDK_SCALE
title_at_size "$E2E_TMP/title-1x.png" 400x297

# --- Xft.dpi 192 -------------------------------------------------------------
echo "Xft.dpi: 192" | xrdb -merge
title_at_size "$E2E_TMP/title-2x.png" 800x594
# The 1x picture with each pixel repeated 2 x 2 must be the 2x one exactly:
# every 2 x 2 block of the window is one colour, the 1x frame's pixel.
convert "$E2E_TMP/title-1x.png" -sample 200% "$E2E_TMP/title-1x-doubled.png"
diff=$(differing "$E2E_TMP/title-1x-doubled.png" "$E2E_TMP/title-2x.png")
[ "$diff" = "0" ] || fail "the 2x window is not the 1x frame in 2 x 2 blocks ($diff pixels differ)"
white=$(convert "$E2E_TMP/title-2x.png" -fx 'r==1 && g==1 && b==1' -format '%[fx:round(mean*w*h)]' info:)
[ "$white" -gt 400 ] || fail "the 2x title screen shows no text ($white white pixels)"

# --- 96 dpi is 1x, whatever GDK_SCALE says ------------------------------------
echo "Xft.dpi: 96" | xrdb -merge
GDK_SCALE=2 title_at_size "$E2E_TMP/title-96.png" 400x297

# --- GDK_SCALE alone --------------------------------------------------------
xrdb -remove
export GDK_SCALE=2
title_at_size "$E2E_TMP/title-gdk.png" 800x594
diff=$(differing "$E2E_TMP/title-1x-doubled.png" "$E2E_TMP/title-gdk.png")
[ "$diff" = "0" ] || fail "with GDK_SCALE=2 the window is not the 1x frame in 2 x 2 blocks ($diff pixels differ)"

[ -n "${HIDPI_SHOTS:-}" ] && cp "$E2E_TMP"/title-*.png "$HIDPI_SHOTS"/
echo "white pixels at 2x: $white"
echo "hidpi_test: 1 passed, 0 failed"
