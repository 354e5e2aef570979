#!/usr/bin/env bash
# A match over the network between two real games through the real duel
# server on 127.0.0.1: a bad link, an unreachable server and a full room
# each give one line and exit 1; a server's address opens a room and prints
# its link; the link joins it; both games greet each other and report their rounds
# through the server; when one leaves, the other lives on (its title menu).
source "$(dirname "$0")/../../support/e2e-lib.sh"
source "$(dirname "$0")/../../support/duel-server.sh"
build=$1
game="$build/petaricons"
server="$build/server/petaricons-server"
[ -x "$server" ] || fail "no duel server at $server"

one_line_exit_1() {  # what, expected word, command...
  local what=$1 word=$2
  shift 2
  set +e
  timeout 20 "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"
  local status=$?
  set -e
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
  [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || fail "$what: expected one line, got: $(cat "$E2E_TMP/err")"
  grep -q "$word" "$E2E_TMP/err" || fail "$what: the line does not say \"$word\": $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || fail "$what: printed $(cat "$E2E_TMP/out")"
}

start_display
export SDL_AUDIODRIVER=dummy

one_line_exit_1 "a bad link" "scheme" "$game" --duel "ftp://127.0.0.1/#duel=0123456789AB"
one_line_exit_1 "a bad room code" "room code" "$game" --duel "http://127.0.0.1:8080/#duel=0123"
one_line_exit_1 "no server" "cannot reach" "$game" --duel "http://127.0.0.1:1/"

mkdir -p "$E2E_TMP/www"
start_duel_server "$server" "$E2E_TMP/www" "$E2E_TMP/server"
trap 'kill "$SERVER_PID" 2>/dev/null; [ -n "${JOINER_PID:-}" ] && kill "$JOINER_PID" 2>/dev/null; cleanup' EXIT

# The opener: a new room, its link on standard output.
start_game "$game" --duel "http://127.0.0.1:$port/"
link=$(head -n1 "$E2E_TMP/game.out")
[[ "$link" =~ ^http://127\.0\.0\.1:$port/#duel=[0-9A-HJKMNP-TV-Z]{12}$ ]] || fail "not a room's link: $link"

# The joiner, from that link as a friend would paste it.
"$game" --duel "$link" >"$E2E_TMP/joiner.out" 2>"$E2E_TMP/joiner.err" &
JOINER_PID=$!
for _ in $(seq 100); do
  [ "$(metric petaricons_rooms_paired_total)" = "1" ] && break
  kill -0 "$JOINER_PID" 2>/dev/null || fail "the joiner exited: $(cat "$E2E_TMP/joiner.err")"
  sleep 0.1
done
[ "$(metric petaricons_rooms_paired_total)" = "1" ] || fail "the two games were never paired"
[ ! -s "$E2E_TMP/joiner.out" ] || fail "the joiner printed: $(cat "$E2E_TMP/joiner.out")"

# A third game with the same link finds the room full: one line, exit 1.
one_line_exit_1 "a full room" "the room is full" "$game" --duel "$link"

# Both greet, then report each round (nobody strikes: a window of at most
# 549 ms, then the next round).
for _ in $(seq 100); do
  relayed=$(metric petaricons_messages_relayed_total)
  [ "${relayed:-0}" -ge 8 ] && break
  sleep 0.1
done
[ "${relayed:-0}" -ge 8 ] || fail "only ${relayed:-0} messages relayed in 10 s"

# The joiner leaves; the opener is told and lives on.
kill -TERM "$JOINER_PID"
wait "$JOINER_PID" || fail "the joiner did not end cleanly"
JOINER_PID=""
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the opener died when the other player left: $(game_report)"
kill -TERM "$GAME_PID"
wait "$GAME_PID" || fail "the opener did not end cleanly"
GAME_PID=""
[ ! -s "$E2E_TMP/game.err" ] || fail "the opener said: $(cat "$E2E_TMP/game.err")"
echo "duel_test: passed (${relayed} messages relayed)"
