#!/usr/bin/env bash
# How soon a strike is heard through real sound servers: for each server
# and SDL audio driver, a fresh server with a null sink is started and the
# probe plays the game's effects into it and hears them at the sink's
# monitor. Prints one table row per case.
#
#   run.sh [--smoke] BUILD_DIR
#
# --smoke runs a few strikes on the two paths a player gets by default and
# fails unless each is heard; figures belong to the full run only.
set -euo pipefail
smoke=no
[ "${1:-}" = --smoke ] && { smoke=yes; shift; }
build=$(cd "${1:?usage: run.sh [--smoke] BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
probe=$build/bench/sdl/sound-servers/sound_probe
[ $smoke = yes ] && SS_LIFETIME=110  # no server outlives the test's own limit
source "$here/servers.sh"
[ -x "$probe" ] || ss_fail "no probe at $probe: build it first"
for file in don.WAV koe.WAV data1.mid; do [ -f "$build/$file" ] || ss_fail "no $file in $build"; done

if [ $smoke = yes ]; then
  strikes=3 tune_seconds=1.5 probe_limit=35
  # server | SDL driver ("-" leaves the choice to the game) | extra environment
  cases=("pulseaudio|pulseaudio|" "pipewire|-|")
else
  strikes=${SOUND_BENCH_STRIKES:-40} tune_seconds=6 probe_limit=300
  cases=("pulseaudio|pulseaudio|" "pipewire|-|" "pipewire|pulseaudio|" "pipewire|pipewire|"
         "pipewire|pipewire|PIPEWIRE_LATENCY=128/48000")
fi

echo "Play -> sound at the sink's monitor, min / median / max ms (heard/strikes); the reopened"
echo "series closes the tune and rests the device before each confirm shout, as the title does."
echo "Floor: the server's own cycle. Headroom: audio thread CPU per buffer / buffer length while"
echo "the tune plays. Machine: how late a sleep woke in the same run, median / p99 ms."
echo
echo "| Server, SDL driver | driver used | output | device open | device reopened | play call blocked, reopened: median / max ms | floor | headroom median / p99 | underruns | machine |"
echo "|---|---|---|---|---|---|---|---|---|---|"
failed=0
notes=$(mktemp)
trap 'rm -f "$notes"; ss_cleanup' EXIT
for entry in "${cases[@]}"; do
  IFS='|' read -r server driver extra <<<"$entry"
  "ss_start_$server"
  label="$server, ${driver/#-/game\'s choice}${extra:+, $extra}"
  env_args=()
  [ "$driver" != - ] && env_args+=("SDL_AUDIODRIVER=$driver")
  [ -n "$extra" ] && env_args+=("$extra")
  underrun_logs=()
  for log in "${SS_SERVER_LOGS[@]}"; do underrun_logs+=(--underrun-log "$log"); done
  # SDL's pipewire driver can hang for minutes; the limit ends such a case.
  status=0
  env "${env_args[@]}" timeout -k 5 "$probe_limit" "$probe" --sounds "$build" --label "$label" \
    --strikes "$strikes" --tune-seconds "$tune_seconds" \
    --floor-command "$here/floor.sh $server" "${underrun_logs[@]}" \
    --underrun-pattern "$SS_UNDERRUN_PATTERN" 2>"$SS_DIR/probe.err" || status=$?
  [ -s "$SS_DIR/probe.err" ] && { echo "$label:"; sed 's/^ */    /' "$SS_DIR/probe.err"; } >>"$notes"
  case $status in
    0) ;;
    2) echo "| $label | heard nothing in a series |"; failed=1 ;;
    124|137) echo "| $label | hung: ended after $probe_limit s |"; failed=1 ;;
    *) echo "| $label | the probe failed ($status) |"; failed=1 ;;
  esac
  ss_stop_all
  rm -f "$SS_DIR"/*.log
done
[ -s "$notes" ] && { echo; cat "$notes"; }
[ $failed = 0 ] || ss_fail "some cases were not heard (above)"
