#!/usr/bin/env bash
# CPU use of the real game while it sits on the title screen, as a share of
# one core, measured from /proc over a few seconds. Needs DISPLAY.
set -euo pipefail
binary=$1
seconds=${2:-5}
"$binary" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 1
ticks_per_s=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu)
sleep "$seconds"
after=$(cpu)
awk -v d=$((after - before)) -v hz="$ticks_per_s" -v s="$seconds" \
  'BEGIN { printf "title screen CPU: %.2f %% of one core over %d s\n", 100 * d / hz / s, s }'
