#!/usr/bin/env bash
# CPU use of the real game while it sits on the title screen, as a share of
# one core: every thread's run time from /proc (nanoseconds, from the
# scheduler) over a few seconds. Beside it the floor: what presenting a new
# frame ten times a second would cost alone, from the present benchmark's
# CPU time at 1x in the same run. Needs DISPLAY.
#
# With TITLE_AFTER_MATCH=1 the game first plays a two-player match from a
# folder that has the effects but no tune (Q held until the title is back),
# then waits out the sound device's rest grace before measuring: the title
# after a match without music.
set -euo pipefail
binary=$1
seconds=${2:-5}
present_bench=${3:-}

folder=""
if [ "${TITLE_AFTER_MATCH:-0}" = 1 ]; then
  command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing" >&2; exit 1; }
  folder=$(mktemp -d)
  cp "$binary" "$folder/"
  cp "$(dirname "$binary")/koe.WAV" "$(dirname "$binary")/don.WAV" "$folder/"
  binary="$folder/$(basename "$binary")"
fi

(cd "${folder:-.}" && exec "$binary") >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; [ -z "$folder" ] || rm -rf "$folder"' EXIT
sleep 1
if [ -n "$folder" ]; then
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n1)
  [ -n "$window" ] || { echo "FAIL: the game's window never appeared" >&2; exit 1; }
  xdotool keydown --window "$window" p sleep 0.3 keyup --window "$window" p
  # Player 1 strikes every round until a life runs out; the banner, then the title.
  xdotool keydown --window "$window" q sleep 40 keyup --window "$window" q
  sleep 3  # past the device's rest grace (2 s)
fi
# Run time in ns and wake-ups, summed over the game's threads.
run_time() { cat /proc/"$pid"/task/*/schedstat | awk '{ ns += $1; n += $3 } END { print ns, n }'; }
read -r ns0 n0 < <(run_time)
sleep "$seconds"
read -r ns1 n1 < <(run_time)
threads=$(ls /proc/"$pid"/task | wc -l)
audio=$(cat /proc/"$pid"/task/*/comm | grep -c '^SDLAudio' || true)
awk -v d=$((ns1 - ns0)) -v w=$((n1 - n0)) -v s="$seconds" -v t="$threads" -v a="$audio" -v m="${folder:+ after a match without a tune}" \
  'BEGIN { printf "title screen%s CPU: %.3f %% of one core over %d s (%d thread(s), %d of them SDL audio, %.0f wake-ups/s)\n", m, 100 * d / (s * 1e9), s, t, a, w / s }'

if [ -n "$present_bench" ]; then
  us=$("$present_bench" --benchmark_filter='PresentAtScale/1$' --benchmark_format=csv 2>/dev/null |
    awk -F, '/PresentAtScale\/1"?,/ { print $4 }')
  [ -n "$us" ] || { echo "FAIL: $present_bench gave no time for presenting at 1x" >&2; exit 1; }
  awk -v us="$us" 'BEGIN { printf "floor, a new frame presented 10 times a second: %.3f %% of one core (%.0f us CPU per present)\n", us * 10 / 1e4, us }'
fi
