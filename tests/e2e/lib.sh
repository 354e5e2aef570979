# Shared by the end-to-end tests: a private Xvfb display, the game started on
# it, and small helpers to find and drive its window. Source it, then call
# start_display and start_game.

set -euo pipefail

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

# Starts Xvfb on a free display number and exports DISPLAY. The number is
# picked at random from a wide range rather than the lowest free one, so a
# display that another run is still tearing down is not taken over. With
# -noreset the server does not reset when its last client (the readiness
# probe) disconnects, which would refuse the game's connection meanwhile.
start_display() {
  local n attempt
  for attempt in $(seq 20); do
    n=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  fail "no Xvfb display could be started: $(cat "$E2E_TMP/xvfb.log")"
}

# Starts the game binary ($1) with any extra environment already exported,
# and waits until its window is mapped. Sets GAME_PID and GAME_WINDOW.
start_game() {
  "$1" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" &
  GAME_PID=$!
  GAME_WINDOW=""
  for _ in $(seq 100); do
    GAME_WINDOW=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n1 || true)
    [ -n "$GAME_WINDOW" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$E2E_TMP/game.err")"
    sleep 0.1
  done
  fail "the game window never appeared"
}

# Takes a screenshot of the game window's client area into $1 (PNG).
screenshot() {
  import -window "$GAME_WINDOW" "$1"
}

# Holds a key (q or p) down in the game window, or releases it.
key_down() { xdotool keydown --window "$GAME_WINDOW" "$1"; }
key_up() { xdotool keyup --window "$GAME_WINDOW" "$1"; }
