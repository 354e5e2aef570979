#!/usr/bin/env bash
# The release binary under valgrind's memcheck, in a real X window, through one
# whole two-player match: P chooses it, Q held strikes every round until the
# victory banner, the title comes back, and a close request ends the game.
# Passes with no memory error at all and no block definitely lost, leaks of
# system libraries aside (memcheck-system.supp, each with its reason).
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$1
here=$(cd "$(dirname "$0")" && pwd)

start_display
export SDL_AUDIODRIVER=dummy  # the tune and effects are mixed and played, silently
started=$SECONDS
GAME_REPORT="$E2E_TMP/valgrind.log"
GAME_WAIT_TENTHS=600 start_game valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=40 \
  --suppressions="$here/memcheck-system.supp" --log-file="$E2E_TMP/valgrind.log" "$build/petaricons"
sleep 1

key_down p
wait_for_bars yes 60 "the match starting"
key_up p
key_down q
wait_for_bars no 180 "the match ending with a banner"
key_up q
sleep 3  # the banner's two seconds, then the title
bars_shown && fail "a round followed the banner without a choice"

kill -s TERM "$GAME_PID"  # a close request, as from the window's close box
for _ in $(seq 600); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end under valgrind"
set +e
wait "$GAME_PID"
status=$?
set -e
GAME_PID=""

log=$E2E_TMP/valgrind.log
summary=$(grep -E 'ERROR SUMMARY|definitely lost|suppressed:' "$log" | sed 's/^==[0-9]*== *//' | tr '\n' ';')
echo "memcheck: $summary $((SECONDS - started)) s"
[ "$status" -eq 0 ] || fail "exit status $status under valgrind: $(grep -A 30 -E 'Invalid|uninitialised|definitely lost in' "$log" | head -n 60)"
# Every process in the log (the game, and any helper a system library forks)
# must be clean.
grep -q 'ERROR SUMMARY' "$log" || fail "valgrind wrote no summary: $(tail -n 30 "$log")"
if grep 'ERROR SUMMARY' "$log" | grep -vq 'ERROR SUMMARY: 0 errors'; then
  fail "memcheck found errors: $(grep -A 30 -E 'Invalid|uninitialised|Mismatched|definitely lost in' "$log" | head -n 80)"
fi
if grep 'definitely lost:' "$log" | grep -vq 'definitely lost: 0 bytes'; then
  fail "blocks definitely lost: $(grep -B2 -A 30 'definitely lost in' "$log" | head -n 80)"
fi
echo "memcheck_test: 1 passed, 0 failed"
