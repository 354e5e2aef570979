#!/usr/bin/env bash
# The X server goes away in the middle of a match, shut down or killed
# outright: the game says so in one line on stderr, exits with a non-zero
# status, and does so at once, neither hanging nor spinning.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$1

# The CPU time (user + system, in clock ticks) a live process has used.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }

export SDL_AUDIODRIVER=dummy  # an audio thread runs, as with a sound card
hz=$(getconf CLK_TCK)
for signal in TERM KILL; do
  start_display
  start_game "$build/petaricons"
  sleep 0.5
  key_down p                  # the two-player match
  sleep 0.5
  key_up p
  key_down q                  # player 1 strikes every round: knock-backs and misses
  sleep 1
  # A match is on: its life bars show along the bottom.
  screenshot "$E2E_TMP/shot.png"
  bar=$(convert "$E2E_TMP/shot.png" -format '%[pixel:p{1,288}]' info:)
  [ "$bar" = "srgb(255,255,0)" ] || fail "no match is on before the X server goes (pixel $bar)"

  before=$(cpu_ticks "$GAME_PID")
  disown "$XVFB_PID"          # no job notice for the server's end
  kill -s "$signal" "$XVFB_PID"
  last=$before
  ended=no
  for _ in $(seq 100); do     # 10 s at most
    now=$(cpu_ticks "$GAME_PID") || true
    [ -n "$now" ] && last=$now
    if ! kill -0 "$GAME_PID" 2>/dev/null || grep -q '^State:.*Z' "/proc/$GAME_PID/status" 2>/dev/null; then
      ended=yes
      break
    fi
    sleep 0.1
  done
  [ "$ended" = yes ] || fail "the game still runs 10 s after the X server was sent SIG$signal (used $(( (last - before) * 1000 / hz )) ms of CPU meanwhile)"
  set +e
  wait "$GAME_PID"
  status=$?
  set -e
  GAME_PID=""
  XVFB_PID=""

  [ "$status" -ne 0 ] || fail "after the X server's SIG$signal the game exited with status 0"
  cpu_ms=$(( (last - before) * 1000 / hz ))
  [ "$cpu_ms" -lt 1000 ] || fail "the game burnt $cpu_ms ms of CPU on its way out"
  lines=$(wc -l <"$E2E_TMP/game.err")
  [ "$lines" -eq 1 ] || fail "expected one line on stderr after SIG$signal, got $lines: $(cat "$E2E_TMP/game.err")"
  grep -q "display" "$E2E_TMP/game.err" || fail "the line does not speak of the display: $(cat "$E2E_TMP/game.err")"
  echo "X server SIG$signal: exit status $status, one line on stderr, $cpu_ms ms of CPU after the loss"
done
echo "display_loss_test: 2 passed, 0 failed"
