#!/usr/bin/env bash
# Fullscreen on a 1920 x 1080 screen: started with --fullscreen, and switched
# by F11 and Alt+Enter. The 400 x 297 title frame must fill the screen at the
# largest whole factor that fits (3), centred on black, every 3 x 3 block one
# colour: exactly the window's picture enlarged. Switching back gives the
# window its size (at 1x and on a 2x desktop) and place again. Neither key
# reaches the game.
source "$(dirname "$0")/../../support/e2e-lib.sh"
source "$(dirname "$0")/../../support/fullscreen-checks.sh"
build=$1

XVFB_SCREEN=1920x1080x24 start_display
export SDL_AUDIODRIVER=dummy

stop_game() {
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
}

# --- the window first: its picture and its place ------------------------------
start_game "$build/petaricons"
sleep 0.5
placed=$(geometry)
[ "${placed%%+*}" = "400x297" ] || fail "the window is $placed"
screenshot "$E2E_TMP/window.png"

# --- Alt+Enter to fullscreen and F11 back -------------------------------------
xdotool key --window "$GAME_WINDOW" alt+Return
await_geometry 1920x1080+0+0
sleep 0.3
screenshot "$E2E_TMP/fullscreen-alt-enter.png"
check_fullscreen_shot "$E2E_TMP/fullscreen-alt-enter.png" "$E2E_TMP/window.png"
xdotool key --window "$GAME_WINDOW" F11
await_geometry "$placed"
sleep 0.3
screenshot "$E2E_TMP/back.png"
diff=$(compare -metric AE "$E2E_TMP/window.png" "$E2E_TMP/back.png" null: 2>&1 || true)
[ "$diff" = "0" ] || fail "back in the window the title screen differs ($diff pixels): a switch key reached the game?"
stop_game

# --- started fullscreen ------------------------------------------------------
start_game "$build/petaricons" --fullscreen
await_geometry 1920x1080+0+0
sleep 0.5
screenshot "$E2E_TMP/fullscreen.png"
check_fullscreen_shot "$E2E_TMP/fullscreen.png" "$E2E_TMP/window.png"
xdotool key --window "$GAME_WINDOW" F11
await_geometry "$placed"
# The game still plays: P starts a two-player round.
key_down p
sleep 0.3
key_up p
wait_for_bars yes 5 "a round after leaving fullscreen"
stop_game

# --- a desktop at 2x: the window comes back at its 800 x 594 -------------------
GDK_SCALE=2 start_game "$build/petaricons"
sleep 0.5
placed=$(geometry)
[ "${placed%%+*}" = "800x594" ] || fail "at 2x the window is $placed"
xdotool key --window "$GAME_WINDOW" F11
await_geometry 1920x1080+0+0
sleep 0.3
screenshot "$E2E_TMP/fullscreen-2x.png"
check_fullscreen_shot "$E2E_TMP/fullscreen-2x.png" "$E2E_TMP/window.png"
xdotool key --window "$GAME_WINDOW" F11
await_geometry "$placed"
sleep 0.3
screenshot "$E2E_TMP/back-2x.png"
convert "$E2E_TMP/window.png" -sample 200% "$E2E_TMP/window-2x.png"
diff=$(compare -metric AE "$E2E_TMP/window-2x.png" "$E2E_TMP/back-2x.png" null: 2>&1 || true)
[ "$diff" = "0" ] || fail "back in the 2x window the frame is not in 2 x 2 blocks ($diff pixels differ)"
stop_game

[ -n "${FULLSCREEN_SHOTS:-}" ] && cp "$E2E_TMP"/fullscreen*.png "$FULLSCREEN_SHOTS"/
echo "fullscreen_test: 1 passed, 0 failed"
