#!/usr/bin/env bash
# CPU use of the real game while it sits on the title screen, as a share of
# one core: every thread's run time from /proc (nanoseconds, from the
# scheduler) over a few seconds. Beside it the floors from the same run: an
# idle process measured alike (what the measurement itself reads), and what
# presenting a new frame ten times a second would cost alone, from the
# present benchmark's CPU time at 1x. Needs DISPLAY.
#
# With TITLE_AFTER_MATCH=1 the game first plays a two-player match from a
# folder that has the effects but no tune (Q held until the title is back),
# then waits out the sound device's rest grace before measuring: the title
# after a match without music.
#
# With DUEL_SERVER=<petaricons-server> the game opens a room on that server
# (started on 127.0.0.1 for the run) and is measured on its waiting screen,
# alone in the room with its connection open; the server's share is given
# beside it.
set -euo pipefail
binary=$1
seconds=${2:-5}
present_bench=${3:-}

folder="" server_pid="" idle_pid="" tmp=$(mktemp -d)
args=()
what="title screen"
if [ "${TITLE_AFTER_MATCH:-0}" = 1 ]; then
  command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing" >&2; exit 1; }
  folder=$(mktemp -d)
  cp "$binary" "$folder/"
  cp "$(dirname "$binary")/koe.WAV" "$(dirname "$binary")/don.WAV" "$folder/"
  binary="$folder/$(basename "$binary")"
  what="title screen after a match without a tune"
fi
if [ -n "${DUEL_SERVER:-}" ]; then
  mkdir -p "$tmp/www"
  source "$(dirname "$0")/../../tests/support/duel-server.sh"
  start_duel_server "$DUEL_SERVER" "$tmp/www" "$tmp/server"
  server_pid=$SERVER_PID
  args=(--duel "http://127.0.0.1:$port/")
  what="waiting screen with a room open"
fi

(cd "${folder:-.}" && exec "$binary" "${args[@]}") >"$tmp/game.out" 2>&1 &
pid=$!
sleep 1000 &
idle_pid=$!
trap 'kill $pid $idle_pid $server_pid 2>/dev/null || true; rm -rf "$tmp" ${folder:+"$folder"}' EXIT
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "FAIL: the game exited: $(cat "$tmp/game.out")" >&2; exit 1; }
if [ -n "$folder" ]; then
  window=$(xdotool search --onlyvisible --pid "$pid" | head -n1)
  [ -n "$window" ] || { echo "FAIL: the game's window never appeared" >&2; exit 1; }
  xdotool keydown --window "$window" p sleep 0.3 keyup --window "$window" p
  # Player 1 strikes every round until a life runs out; the banner, then the title.
  xdotool keydown --window "$window" q sleep 40 keyup --window "$window" q
fi
sleep 3  # past the sound device's rest grace (2 s)
# Run time in ns and wake-ups, summed over a process's threads.
run_time() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1; n += $3 } END { print ns, n }'; }
read -r ns0 n0 < <(run_time "$pid")
read -r idle0 _ < <(run_time "$idle_pid")
[ -z "$server_pid" ] || read -r server0 _ < <(run_time "$server_pid")
sleep "$seconds"
read -r ns1 n1 < <(run_time "$pid")
read -r idle1 _ < <(run_time "$idle_pid")
[ -z "$server_pid" ] || read -r server1 _ < <(run_time "$server_pid")
threads=$(ls /proc/"$pid"/task | wc -l)
audio=$(cat /proc/"$pid"/task/*/comm | grep -c '^SDLAudio' || true)
awk -v d=$((ns1 - ns0)) -v w=$((n1 - n0)) -v s="$seconds" -v t="$threads" -v a="$audio" -v m="$what" \
  'BEGIN { printf "%s CPU: %.3f %% of one core over %d s (%d thread(s), %d of them SDL audio, %.0f wake-ups/s)\n", m, 100 * d / (s * 1e9), s, t, a, w / s }'
if [ -n "$server_pid" ]; then
  awk -v d=$((server1 - server0)) -v s="$seconds" \
    'BEGIN { printf "  the duel server meanwhile: %.3f %% of one core\n", 100 * d / (s * 1e9) }'
fi
awk -v d=$((idle1 - idle0)) -v s="$seconds" \
  'BEGIN { printf "floor, an idle process measured alike: %.3f %% of one core\n", 100 * d / (s * 1e9) }'

if [ -n "$present_bench" ]; then
  us=$("$present_bench" --benchmark_filter='PresentAtScale/1$' --benchmark_format=csv 2>/dev/null |
    awk -F, '/PresentAtScale\/1"?,/ { print $4 }')
  [ -n "$us" ] || { echo "FAIL: $present_bench gave no time for presenting at 1x" >&2; exit 1; }
  awk -v us="$us" 'BEGIN { printf "floor, a new frame presented 10 times a second: %.3f %% of one core (%.0f us CPU per present)\n", us * 10 / 1e4, us }'
fi
