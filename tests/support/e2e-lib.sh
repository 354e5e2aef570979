# Shared by the end-to-end tests: a private Xvfb display, the game started on
# it, and small helpers to find and drive its window. Source it, then call
# start_display and start_game.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

E2E_TMP=$(mktemp -d)
XVFB_PID=""
GAME_PID=""

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a private Xvfb and exports DISPLAY.
start_display() {
  start_free_xvfb "$E2E_TMP/xvfb.log" || fail "no Xvfb display could be started: $(cat "$E2E_TMP/xvfb.log")"
}

# Where a failing test looks for why the game went wrong.
GAME_REPORT="$E2E_TMP/game.err"
game_report() { tail -n 30 "$GAME_REPORT"; }

# Starts the game (a command and its arguments: the binary, or a tool that
# runs it) with any extra environment already exported, and waits up to
# GAME_WAIT_TENTHS tenths of a second (default 100) until its window is
# mapped. Sets GAME_PID and GAME_WINDOW.
start_game() {
  "$@" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
  GAME_PID=$!
  GAME_WINDOW=""
  for _ in $(seq "${GAME_WAIT_TENTHS:-100}"); do
    GAME_WINDOW=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1 || true)
    [ -n "$GAME_WINDOW" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(game_report)"
    sleep 0.1
  done
  fail "the game window never appeared"
}

# Takes a screenshot of the game window's client area into $1 (PNG).
# A failure of the tool fails the test, also where the caller tests the outcome.
screenshot() {
  import -window "$GAME_WINDOW" "$1" || fail "import could not take a screenshot of window $GAME_WINDOW"
}

# Holds a key (q or p) down in the game window, or releases it.
key_down() { xdotool keydown --window "$GAME_WINDOW" "$1"; }
key_up() { xdotool keyup --window "$GAME_WINDOW" "$1"; }

# Whether the yellow life bars along the bottom are on screen: every frame
# of a round shows them, the title and the banner do not.
bars_shown() {
  screenshot "$E2E_TMP/shot.png"
  local left right
  left=$(convert "$E2E_TMP/shot.png" -format '%[pixel:p{1,288}]' info:) || fail "convert could not read the screenshot"
  right=$(convert "$E2E_TMP/shot.png" -format '%[pixel:p{398,288}]' info:) || fail "convert could not read the screenshot"
  [ "$left" = "srgb(255,255,0)" ] || [ "$right" = "srgb(255,255,0)" ]
}

# Polls until the bars are shown ($1 = yes) or gone ($1 = no), for at most
# $2 seconds; $3 names what was awaited.
wait_for_bars() {
  local want=$1 deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited: $(game_report)"
    if bars_shown; then [ "$want" = yes ] && return 0; else [ "$want" = no ] && return 0; fi
    sleep 0.1
  done
  fail "bars never became '$want' within $2 s ($3)"
}
