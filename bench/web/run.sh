#!/usr/bin/env bash
# The web figures beside the desktop's from the same run: the Linux build's
# level 3 benchmark under a private Xvfb, then the page's in Chromium (its CPU
# on the idle screens through the Linux build's duel server too), then
# the same in Firefox ESR (beside a private PipeWire with a null sink, which
# its Web Audio needs to run).
# Usage: run.sh WEB_BUILD LINUX_BUILD
set -euo pipefail
web_build=$1
linux_build=$2
here=$(dirname "$0")
source "$here/../../tests/support/e2e-lib.sh"
server="$linux_build/server/petaricons-server"
[ -x "$server" ] || fail "no duel server in $linux_build/server (make build)"
[ -x "$linux_build/bench/sdl/duel_bench" ] || fail "no desktop duel_bench in $linux_build/bench/sdl (make build)"
start_display
echo "== desktop: duel_bench"
"$linux_build/bench/sdl/duel_bench" --benchmark_out="$E2E_TMP/duel.json" --benchmark_out_format=json
web_figures() {
  node "$here/web_bench.js" "$web_build" "$E2E_TMP/duel.json"
  echo "== web: the strike's sound"
  node "$here/strike-sound-bench.js" "$web_build"
  echo "== web: the sound alone (the first P's shout, strikes' sounds)"
  node "$here/sound-bench.js" "$web_build"
  echo "== web: CPU on the title and the waiting screen, beside a blank page"
  node "$here/idle_cpu.js" "$web_build" "$server"
}
echo "==== Chromium"
web_figures
echo "==== Firefox ESR"
export -f web_figures
export here web_build server E2E_TMP
bash "$here/../../tests/web/e2e/firefox_e2e.sh" bash -c web_figures
