#!/usr/bin/env bash
# Runs the Windows build's benchmarks under Wine on a private Xvfb, then
# measures petaricons.exe's CPU use on the title screen (the game's own
# process and the Wine server that carries its window messages).
#   bench/win32/run.sh [build-win folder]
set -euo pipefail
build=${1:-build-win}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/support/e2e-lib.sh"
seconds=5

"$here/../../tools/wine-run.sh" --prefix "$build/wine" --init
start_display
WINE="" WINESERVER=""
for dir in /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib64/wine; do
  [ -x "$dir/wine64" ] && WINE=$dir/wine64 WINESERVER=$dir/wineserver && break
done
[ -n "$WINE" ] || fail "wine64 not found (apt-get install wine64)"
export WINEPREFIX=$(cd "$build/wine" && pwd) WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's desktop process keeps the display it started with for as long as
# the prefix's server lives: an earlier session ends first, and this one
# before its display goes away.
end_wine_session() { timeout 60 "$WINESERVER" -w || "$WINESERVER" -k || true; }
end_wine_session
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; GAME_PID=""; end_wine_session; cleanup' EXIT

echo "== win_bench"
"$WINE" "$build/bench/win32/win_bench.exe" </dev/null

echo "== title screen"
cd "$build"
"$WINE" ./petaricons.exe >/dev/null 2>&1 </dev/null &
GAME_PID=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --classname '^petaricons\.exe$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the game window never appeared"
game=$(xprop -id "$window" _NET_WM_PID | awk '{print $3}')
# The prefix's Wine server works in /tmp/.wine-<uid>/server-<device>-<inode>.
server_dir=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
server=""
for pid in $(pgrep -x 'wineserver(64)?' || true); do
  case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$server_dir") server=$pid ;; esac
done
sleep 1
cpu() { [ -n "$1" ] && awk '{print $14 + $15}' "/proc/$1/stat" || echo 0; }
g0=$(cpu "$game") s0=$(cpu "$server")
sleep "$seconds"
g1=$(cpu "$game") s1=$(cpu "$server")
hz=$(getconf CLK_TCK)
awk -v g=$((g1 - g0)) -v s=$((s1 - s0)) -v hz="$hz" -v t="$seconds" -v found="${server:+yes}" 'BEGIN {
  printf "title screen CPU: game %.2f %% of one core, Wine server %s over %d s\n",
         100 * g / hz / t, found ? sprintf("%.2f %%", 100 * s / hz / t) : "not found", t }'
