#!/usr/bin/env bash
# PipeWire running without its session manager names no default output, and
# an open through its SDL driver then never returns. The game must see that
# whichever way the driver was chosen, the player's own SDL_AUDIODRIVER
# included, and go on silent at once with that reason, rather than after an
# open that hangs.
#
#   pipewire_guard_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: pipewire_guard_test.sh BUILD_DIR}" && pwd)
servers=$(cd "$(dirname "$0")/../../bench/sdl/sound-servers" && pwd)
probe=$build/bench/sdl/sound-servers/sound_probe
SS_LIFETIME=100
source "$servers/servers.sh"
[ -x "$probe" ] || ss_fail "no probe at $probe: build it first"

ss_start_dbus
PIPEWIRE_DEBUG=2 ss_spawn pipewire pipewire
ss_wait_for "[ -S '$SS_DIR/pipewire-0' ]" 50 || ss_fail "PipeWire did not start: $(cat "$SS_DIR/pipewire.log")"

failed=0
for chosen in game player; do
  env_args=()
  [ $chosen = player ] && env_args+=(SDL_AUDIODRIVER=pipewire)
  status=0
  env "${env_args[@]}" timeout -k 5 60 "$probe" --sounds "$build" --label guard --just-open yes \
    2>"$SS_DIR/probe.err" || status=$?
  said=$(grep -v "^ALSA lib" "$SS_DIR/probe.err" || true)
  if [ $chosen = player ]; then
    # Only PipeWire's driver may be tried: the game goes silent, for that reason.
    if [ $status != 3 ] || [[ $said != *"PipeWire names no default output"* ]]; then
      echo "FAIL ($chosen's driver): status $status, said: $said"; failed=1
    fi
  elif [[ $said == *"did not open in time"* ]] || [ $status = 124 ]; then
    # The game's own choice falls back past PipeWire to SDL's own pick.
    echo "FAIL ($chosen's driver): an open hung: status $status, said: $said"; failed=1
  fi
  echo "$chosen's driver: status $status${said:+, said: $said}"
done
[ $failed = 0 ] || ss_fail "an open through PipeWire's driver was tried without a default output"
echo "PASS"
