#!/usr/bin/env bash
# Runs every benchmark program of a build folder under a private Xvfb, then
# measures the real game's CPU use on the title screen and on the waiting
# screen of a network match.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
source "$here/../../tests/support/e2e-lib.sh"
start_display
for b in "$build"/bench/sdl/*_bench; do
  [ -x "$b" ] || fail "no benchmark programs in $build/bench/sdl: build them first"
  echo "== $(basename "$b")"
  "$b"
done
echo "== title screen"
SDL_AUDIODRIVER=dummy "$here/title_cpu.sh" "$build/petaricons" 10 "$build/bench/sdl/present_bench"
echo "== title screen after a match without a tune"
SDL_AUDIODRIVER=dummy TITLE_AFTER_MATCH=1 "$here/title_cpu.sh" "$build/petaricons" 10
echo "== waiting screen with a room open"
[ -x "$build/server/petaricons-server" ] || fail "no duel server in $build/server: build it first"
SDL_AUDIODRIVER=dummy DUEL_SERVER="$build/server/petaricons-server" "$here/title_cpu.sh" "$build/petaricons" 10
