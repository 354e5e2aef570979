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
exe=$1 source_dir=$2 prefix=$3

"$source_dir/tools/wine-run.sh" --prefix "$prefix" --init
XVFB_SCREEN=1920x1080x24 start_display
WINE="" WINESERVER=""
for dir in /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib64/wine; do
  [ -x "$dir/wine64" ] && WINE=$dir/wine64 WINESERVER=$dir/wineserver && break
done
[ -n "$WINE" ] || fail "wine64 not found"
export WINEPREFIX=$(cd "$prefix" && pwd) WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's desktop process keeps the display it started with for as long as
# the prefix's server lives: an earlier session ends first, and this one
# before its display goes away.
end_wine_session() { timeout 60 "$WINESERVER" -w || "$WINESERVER" -k || true; }
end_wine_session
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; GAME_PID=""; end_wine_session; cleanup' EXIT

# Starts the game with any arguments and waits for its window.
start_win_game() {
  (cd "$(dirname "$exe")" && exec "$WINE" "./$(basename "$exe")" "$@") >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null &
  GAME_PID=$!
  GAME_WINDOW=""
  for _ in $(seq 300); do
    GAME_WINDOW=$(xdotool search --onlyvisible --classname '^petaricons\.exe$' 2>/dev/null | head -n1 || true)
    [ -n "$GAME_WINDOW" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$E2E_TMP/game.err")"
    sleep 0.1
  done
  [ -n "$GAME_WINDOW" ] || fail "the game window never appeared"
  xdotool windowfocus "$GAME_WINDOW"  # no window manager here gives it the focus
}

stop_win_game() {
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
  end_wine_session
}

geometry() {
  xwininfo -id "$GAME_WINDOW" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END {print w "x" h "+" x "+" y}'
}
await_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is $(geometry), not $1"
}
lit_pixels() {
  convert "$1" -crop "$2" +repage -fx 'r+g+b>0' -format '%[fx:round(mean*w*h)]' info:
}
# The whole screen $1 against the window's picture $2 enlarged 3 x 3:
# 1200 x 891, with 360 columns either side, 94 rows above and 95 below.
check_fullscreen_shot() {
  local shot=$1 window_shot=$2 diff region
  for region in 360x1080+0+0 360x1080+1560+0 1200x94+360+0 1200x95+360+985; do
    [ "$(lit_pixels "$shot" "$region")" = "0" ] || fail "the border $region is not black"
  done
  convert "$window_shot" -sample 300% "$E2E_TMP/enlarged.png"
  convert "$shot" -crop 1200x891+360+94 +repage "$E2E_TMP/centre.png"
  diff=$(compare -metric AE "$E2E_TMP/enlarged.png" "$E2E_TMP/centre.png" null: 2>&1 || true)
  [ "$diff" = "0" ] || fail "the fullscreen frame is not the window's in 3 x 3 blocks ($diff pixels differ)"
}

# --- the window, then Alt+Enter and F11 ----------------------------------------
start_win_game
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
start_win_game --fullscreen
await_geometry 1920x1080+0+0
sleep 0.5
import -window root "$E2E_TMP/fullscreen.png"
check_fullscreen_shot "$E2E_TMP/fullscreen.png" "$E2E_TMP/window.png"
[ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/fullscreen.png" "$PETARI_SHOTS/win-fullscreen.png"
xdotool key F11
await_geometry "$placed"
stop_win_game
echo "fullscreen_win_test: 1 passed, 0 failed"
