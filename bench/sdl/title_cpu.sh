#!/usr/bin/env bash
# CPU use of the real game while it sits on the title screen, as a share of
# one core: every thread's run time from /proc (nanoseconds, from the
# scheduler) over a few seconds. Beside it the floor: what presenting a new
# frame ten times a second would cost alone, from the present benchmark's
# CPU time at 1x in the same run. Needs DISPLAY.
set -euo pipefail
binary=$1
seconds=${2:-5}
present_bench=${3:-}

"$binary" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 1
# Run time in ns and wake-ups, summed over the game's threads.
run_time() { cat /proc/"$pid"/task/*/schedstat | awk '{ ns += $1; n += $3 } END { print ns, n }'; }
read -r ns0 n0 < <(run_time)
sleep "$seconds"
read -r ns1 n1 < <(run_time)
threads=$(ls /proc/"$pid"/task | wc -l)
awk -v d=$((ns1 - ns0)) -v w=$((n1 - n0)) -v s="$seconds" -v t="$threads" \
  'BEGIN { printf "title screen CPU: %.3f %% of one core over %d s (%d thread(s), %.0f wake-ups/s)\n", 100 * d / (s * 1e9), s, t, w / s }'

if [ -n "$present_bench" ]; then
  us=$("$present_bench" --benchmark_filter='PresentAtScale/1$' --benchmark_format=csv 2>/dev/null |
    awk -F, '/PresentAtScale\/1"?,/ { print $4 }')
  [ -n "$us" ] || { echo "FAIL: $present_bench gave no time for presenting at 1x" >&2; exit 1; }
  awk -v us="$us" 'BEGIN { printf "floor, a new frame presented 10 times a second: %.3f %% of one core (%.0f us CPU per present)\n", us * 10 / 1e4, us }'
fi
