#!/usr/bin/env bash
# The real game with trouble in its sound, a match chosen and played for a
# few seconds of strikes: a damaged data1.mid in the working folder (the
# cut-short tempo change that once crashed the game the moment a match was
# chosen), then an audio device that fails from its first buffer (SDL's disk
# driver writing to /dev/full). Each time the match plays on, silent.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$(cd "$1" && pwd)
corpus=$(cd "$(dirname "$0")/../../corpus" && pwd)

# Chooses a two-player match and has player 1 strike for a few seconds.
play_a_while() {
  local name=$1
  start_game "$build/petaricons"
  sleep 0.5
  xdotool keydown --window "$GAME_WINDOW" p sleep 0.2 keyup --window "$GAME_WINDOW" p
  local shown=no
  for _ in $(seq 30); do
    sleep 0.1
    if bars_shown; then shown=yes; break; fi
  done
  [ "$shown" = yes ] || fail "$name: the match never began: $(cat "$E2E_TMP/game.err")"
  for _ in $(seq 6); do
    xdotool keydown --window "$GAME_WINDOW" q sleep 0.3 keyup --window "$GAME_WINDOW" q sleep 0.2
  done
  kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game died: $(cat "$E2E_TMP/game.err")"
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
  echo "$name: played on"
}

start_display
mkdir "$E2E_TMP/cwd"
cd "$E2E_TMP/cwd"

export SDL_AUDIODRIVER=dummy
cp "$corpus/midi_length/crash-tempo-cut-short-by-track-end.mid" data1.mid
play_a_while "damaged tune"
grep -q "not a standard MIDI file or is damaged" "$E2E_TMP/game.err" ||
  fail "the damaged tune was not reported: $(cat "$E2E_TMP/game.err")"
rm data1.mid

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/full
play_a_while "lost audio device"
echo "PASS"
