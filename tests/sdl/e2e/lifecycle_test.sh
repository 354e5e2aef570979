#!/usr/bin/env bash
# How the real game starts and ends: with no display it says so in one line
# and fails; in a window, SIGTERM and Ctrl+C close it like the close box,
# through the game's own close procedure, with exit status 0.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$1
game="$build/petaricons"

# --- no display ---------------------------------------------------------------
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" >"$E2E_TMP/nodisplay.out" 2>"$E2E_TMP/nodisplay.err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "with no display the game exited with status 0"
[ "$(wc -l <"$E2E_TMP/nodisplay.err")" -eq 1 ] || fail "expected one line on stderr, got: $(cat "$E2E_TMP/nodisplay.err")"
grep -q "window" "$E2E_TMP/nodisplay.err" || fail "the line does not speak of the window: $(cat "$E2E_TMP/nodisplay.err")"

# --- a close request in a window ------------------------------------------------
# With job control on, the game started in the background keeps Ctrl+C's
# SIGINT (a plain script's background jobs ignore it).
set -m
start_display
export SDL_AUDIODRIVER=dummy
for signal in TERM INT; do
  start_game "$game"
  sleep 0.5
  kill -s "$signal" "$GAME_PID"
  set +e
  for _ in $(seq 50); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "SIG$signal did not end the game"
  wait "$GAME_PID"
  status=$?
  set -e
  GAME_PID=""
  [ "$status" -eq 0 ] || fail "SIG$signal ended the game with status $status"
done
echo "lifecycle_test: 3 passed, 0 failed"
