#!/usr/bin/env bash
# The real petaricons.exe under Wine on a 1920 x 1080 screen: Alt+Enter and
# F11 switch it between the window and a borderless window covering the
# screen, and --fullscreen starts it so. In fullscreen the 400 x 297 title
# frame is the window's picture enlarged 3 x 3, centred on black; switching
# back gives the window its size and place again.
#   fullscreen_win_test.sh <petaricons.exe> <source folder> <wine prefix>
# With PETARI_SHOTS set to a folder, the fullscreen screenshot is kept there.
here=$(dirname "$0")
source "$here/../support/e2e-lib.sh"
source "$here/../support/fullscreen-checks.sh"
exe=$1 source_dir=$2 prefix=$3

source "$here/wine-session.sh" "$source_dir" "$prefix"
XVFB_SCREEN=1920x1080x24 start_display

stop_win_game() {
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
  end_wine_session
}

# --- the window, then Alt+Enter and F11 ----------------------------------------
start_focused_win_game
sleep 0.5
placed=$(geometry)
[ "${placed%%+*}" = "400x297" ] || fail "the window is $placed"
import -window "$GAME_WINDOW" "$E2E_TMP/window.png"
xdotool key alt+Return
await_geometry 1920x1080+0+0
sleep 0.5
import -window root "$E2E_TMP/fullscreen-alt-enter.png"
check_fullscreen_shot "$E2E_TMP/fullscreen-alt-enter.png" "$E2E_TMP/window.png"
xdotool key F11
await_geometry "$placed"
sleep 0.5
import -window "$GAME_WINDOW" "$E2E_TMP/back.png"
diff=$(compare -metric AE "$E2E_TMP/window.png" "$E2E_TMP/back.png" null: 2>&1 || true)
[ "$diff" = "0" ] || fail "back in the window the title differs ($diff pixels): a switch key reached the game?"
stop_win_game

# --- started fullscreen ------------------------------------------------------
start_focused_win_game --fullscreen
await_geometry 1920x1080+0+0
sleep 0.5
import -window root "$E2E_TMP/fullscreen.png"
check_fullscreen_shot "$E2E_TMP/fullscreen.png" "$E2E_TMP/window.png"
[ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/fullscreen.png" "$PETARI_SHOTS/win-fullscreen.png"
xdotool key F11
await_geometry "$placed"
stop_win_game
echo "fullscreen_win_test: 1 passed, 0 failed"
