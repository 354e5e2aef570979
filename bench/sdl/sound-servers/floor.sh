#!/usr/bin/env bash
# Prints the cycle length the running sound server works at, in ms and then
# in words, asked of the server itself: on PipeWire the graph's quantum over
# one second of cycles (pw-profiler's estimated period, its median), on
# PulseAudio the latency the null sink "bench" is configured to. No sound
# reaches the sink sooner.
set -euo pipefail
export LC_ALL=C
case ${1:-} in
  pipewire)
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    # pw-profiler writes its plots beside its log, so it runs in a folder of its own.
    (cd "$dir" && timeout -s INT 1 pw-profiler -o cycles.log >/dev/null 2>&1) || true
    [ -s "$dir/cycles.log" ] || { echo "pw-profiler saw no cycles" >&2; exit 1; }
    sort -n -k4,4 "$dir/cycles.log" | awk '{ v[NR] = $4 } END { m = v[int((NR + 1) / 2)]; printf "%.2f ms cycle (%d fr)\n", m / 1000, m * 48 / 1000 + 0.5 }'
    ;;
  pulseaudio)
    pactl list sinks | awk '/^\tName: / { sink = $2 } sink == "bench" && /Latency:/ { printf "%.2f ms sink latency\n", $5 / 1000; exit }'
    ;;
  *) echo "usage: floor.sh pipewire|pulseaudio" >&2; exit 2 ;;
esac
