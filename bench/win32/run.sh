#!/usr/bin/env bash
# Runs the Windows build's benchmarks under Wine on a private Xvfb, then
# measures petaricons.exe's CPU use on the title screen and on the waiting
# screen with a room open on the duel server (on 127.0.0.1): the game's own process and the Wine server that carries its
# window messages, each thread's run time from /proc. Beside them the floor
# from the same run: Wine's own Notepad sitting idle with its window, and
# the Wine server meanwhile.
#   bench/win32/run.sh [build-win folder] [petaricons-server program]
set -euo pipefail
build=${1:-build-win}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/support/e2e-lib.sh"
source "$here/../../tests/support/duel-server.sh"
seconds=10
exe="$build/petaricons.exe"
server_program=${2:-build-server/server/petaricons-server}
[ -x "$server_program" ] || fail "no duel server at $server_program (make build-server)"

source "$here/../../tests/win32/wine-session.sh" "$here/../.." "$build/wine"
start_display
SERVER_PID=""
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; GAME_PID=""
      [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; end_wine_session; cleanup' EXIT

echo "== win_bench"
"$WINE" "$build/bench/win32/win_bench.exe" </dev/null

# The prefix's Wine server works in /tmp/.wine-<uid>/server-<device>-<inode>.
wine_server() {
  local dir pid
  dir=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep -x 'wineserver(64)?' || true); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in */"$dir") echo "$pid"; return ;; esac
  done
}
# Run time in ns, summed over a process's threads.
run_time() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f\n", ns }'; }
# The share of one core the process of window $2 and the Wine server take
# over $seconds, printed as "$1: ...".
measure() {
  local what=$1 window=$2 program server p0 p1 s0 s1
  program=$(xprop -id "$window" _NET_WM_PID | awk '{print $3}')
  server=$(wine_server)
  [ -n "$server" ] || fail "no Wine server for this prefix"
  sleep 3  # settled, past the sound device's rest
  p0=$(run_time "$program") s0=$(run_time "$server")
  sleep "$seconds"
  p1=$(run_time "$program") s1=$(run_time "$server")
  awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t="$seconds" -v what="$what" 'BEGIN {
    printf "%s: %.3f %% of one core, Wine server %.3f %%, together %.3f %% over %d s\n",
           what, 100 * p / (t * 1e9), 100 * s / (t * 1e9), 100 * (p + s) / (t * 1e9), t }'
}

echo "== idle screens"
"$WINE" notepad >/dev/null 2>&1 </dev/null &
NOTEPAD_PID=$!
notepad=""
for _ in $(seq 300); do
  notepad=$(xdotool search --onlyvisible --classname '^notepad\.exe$' 2>/dev/null | head -n1 || true)
  [ -n "$notepad" ] && break
  sleep 0.1
done
[ -n "$notepad" ] || fail "Notepad's window never appeared"
measure "floor, Wine's Notepad idle" "$notepad"
kill "$NOTEPAD_PID" 2>/dev/null || true
end_wine_session

start_win_game
measure "title screen" "$GAME_WINDOW"
kill "$GAME_PID" 2>/dev/null || true
GAME_PID=""
end_wine_session

mkdir -p "$E2E_TMP/www"
start_duel_server "$server_program" "$E2E_TMP/www" "$E2E_TMP/server"
start_win_game --duel "http://127.0.0.1:$port/"
measure "waiting screen with a room open" "$GAME_WINDOW"
