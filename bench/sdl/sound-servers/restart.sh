#!/usr/bin/env bash
# The sound servers restart in the middle of a match with its tune: the
# probe plays a match through the game's own sound code into PipeWire (the
# game's choice of driver there); PipeWire, WirePlumber and pipewire-pulse
# are then ended and started again together, with the null sink made anew,
# and the probe tells how soon the tune is heard again at the new sink, and
# whether the strikes after it are. Prints one table row per run.
#
#   restart.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: restart.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
probe=$build/bench/sdl/sound-servers/sound_probe
source "$here/servers.sh"
[ -x "$probe" ] || ss_fail "no probe at $probe: build it first"
for file in don.WAV koe.WAV data1.mid; do [ -f "$build/$file" ] || ss_fail "no $file in $build"; done

stamp() { date +%s%N >"$1.tmp" && mv "$1.tmp" "$1"; }

echo "Servers ended and started again mid-match, tune on: when the servers were back, and when the"
echo "tune was heard again at the new sink, both from the moment they were ended; then 5 strikes."
echo
echo "| Server, SDL driver | driver used | servers back | tune heard again | strikes heard |"
echo "|---|---|---|---|---|"
failed=0
for ((run = 1; run <= runs; run++)); do
  ss_start_pipewire
  handshake=$SS_DIR/restart
  rm -rf "$handshake" && mkdir -p "$handshake"
  timeout -k 5 120 "$probe" --sounds "$build" --label "pipewire, game's choice" --restart-dir "$handshake" \
    2>"$SS_DIR/probe.err" &
  probe_pid=$!
  ss_wait_for "[ -e '$handshake/restart-now' ] || ! kill -0 $probe_pid" 300 || true
  if [ ! -e "$handshake/restart-now" ]; then
    wait "$probe_pid" || true
    echo "| run $run: the match did not start |"
    sed 's/^/    /' "$SS_DIR/probe.err"
    failed=1
    ss_stop_all
    continue
  fi
  # PipeWire, WirePlumber and pipewire-pulse together; the session bus stays.
  stamp "$handshake/kill-at"
  for pid in "${SS_PIDS[@]:1}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SS_PIDS[@]:1}"; do wait "$pid" 2>/dev/null || true; done
  SS_PIDS=("${SS_PIDS[0]}")
  rm -f "$SS_DIR/pipewire-0" "$SS_DIR/pipewire-0.lock" "$SS_DIR/pulse/native"
  ss_start_pipewire_servers
  stamp "$handshake/back-at"
  status=0
  wait "$probe_pid" || status=$?
  [ -s "$SS_DIR/probe.err" ] && sed 's/^/    /' "$SS_DIR/probe.err"
  [ $status = 0 ] || { echo "| run $run: the probe ended with $status |"; failed=1; }
  ss_stop_all
  rm -f "$SS_DIR"/*.log
done
[ $failed = 0 ] || ss_fail "some runs were not heard again (above)"
