#!/usr/bin/env bash
# The Windows game under Wine in a match over the network with the Linux
# game, through the real duel server on 127.0.0.1: a bad link, a bad room
# code, an unreachable server and a server that never answers each give one
# line and exit 1 (the last within the 5 s limit); the Windows game opens a
# room and prints its link, waits past that limit, and the Linux game joins
# from the link; both greet each other, report their rounds and play a whole
# match to its banner on both screens; when the Linux game leaves, the
# Windows game lives on and closes cleanly. Then the other way round: the
# Windows game joins a room the Linux game opened, a second Windows game
# finds that room full (one line, exit 1), and the first leaves it by its
# close box.
#   duel_win_test.sh <petaricons.exe> <source folder> <wine prefix> <Linux build folder>
# With PETARI_SHOTS set to a folder, the screenshots (waiting, banners) are kept there.
here=$(dirname "$0")
source "$here/../support/e2e-lib.sh"
source "$here/../support/duel-server.sh"
exe=$1 source_dir=$2 prefix=$3 linux_build=$4
linux_game="$linux_build/petaricons"
server="$linux_build/server/petaricons-server"
[ -x "$server" ] || fail "no duel server at $server (build the Linux side first)"
[ -x "$linux_game" ] || fail "no Linux game at $linux_game (build the Linux side first)"

source "$here/wine-session.sh" "$source_dir" "$prefix"
c++ -std=c++20 -O1 -o "$E2E_TMP/silent_server" "$here/silent_server.cpp" || fail "cannot build silent_server"

start_display
export SDL_AUDIODRIVER=dummy
SERVER_PID="" LINUX_PID="" STRIKER_PID="" SILENT_PID=""
# Each kill may find its process gone already; the clean-up goes on.
trap 'for pid in "$GAME_PID" "$SILENT_PID" "$STRIKER_PID" "$LINUX_PID" "$SERVER_PID"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
      done
      GAME_PID=""
      end_wine_session; cleanup' EXIT

wait_for_metric() {  # name, least value, what it means
  local value=0
  for _ in $(seq 150); do
    value=$(metric "$1")
    [ "${value:-0}" -ge "$2" ] && return 0
    [ -n "$GAME_PID" ] && { kill -0 "$GAME_PID" 2>/dev/null || fail "the Windows game exited: $(cat "$E2E_TMP/game.err")"; }
    sleep 0.1
  done
  fail "$3 (the server's $1 is ${value:-0}, not $2 or more)"
}

# The game's only words of its own on standard error are about a missing
# music device, which a bare test machine has none of (Wine's sound drivers
# may say more of the same).
quiet_apart_from_sound() {
  ! grep "^petaricons:" "$1" | grep -v "no MIDI output device" || fail "$2 said more than it should"
}

one_line_exit_1 "a bad link" "scheme" "ftp://127.0.0.1/#duel=0123456789AB"
one_line_exit_1 "a bad room code" "room code" "http://127.0.0.1:8080/#duel=0123"
one_line_exit_1 "no server" "cannot reach" "http://127.0.0.1:1/"
# A server that takes the connection and never answers: the 5 s limit.
"$E2E_TMP/silent_server" 30 >"$E2E_TMP/silent.port" &
SILENT_PID=$!
for _ in $(seq 50); do [ -s "$E2E_TMP/silent.port" ] && break; sleep 0.1; done
started=$SECONDS
one_line_exit_1 "a server that never answers" "no answer in time" "http://127.0.0.1:$(cat "$E2E_TMP/silent.port")/"
[ $((SECONDS - started)) -lt 25 ] || fail "a server that never answers held the game $((SECONDS - started)) s"
kill "$SILENT_PID" 2>/dev/null || true
wait "$SILENT_PID" 2>/dev/null || true
SILENT_PID=""

mkdir -p "$E2E_TMP/www"
start_duel_server "$server" "$E2E_TMP/www" "$E2E_TMP/server"

# The Windows game opens a room: its link on standard output.
start_win_game --duel "http://127.0.0.1:$port/"
# The window shows before the room is opened: the link may come a little later.
for _ in $(seq 100); do
  grep -q . "$E2E_TMP/game.out" && break
  sleep 0.1
done
# Windows ends its text lines with CR LF.
link=$(head -n1 "$E2E_TMP/game.out" | tr -d '\r')
[[ "$link" =~ ^http://127\.0\.0\.1:$port/#duel=[0-9A-HJKMNP-TV-Z]{12}$ ]] || fail "not a room's link: $link"
# It waits past its 5 s connect limit: the room stays open.
sleep 6
[ "$(metric petaricons_rooms_waiting)" = "1" ] || fail "the Windows game's room is not waiting after 6 s"
sleep 1  # the waiting screen is drawn
import -window "$GAME_WINDOW" "$E2E_TMP/waiting.png" || fail "no screenshot of the waiting screen"
[ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/waiting.png" "$PETARI_SHOTS/win-duel-waiting.png"

# The Linux game joins from that link, as a friend would paste it.
"$linux_game" --duel "$link" >"$E2E_TMP/linux.out" 2>"$E2E_TMP/linux.err" </dev/null &
LINUX_PID=$!
wait_for_metric petaricons_rooms_paired_total 1 "the two games were never paired"
# Both greet, then report each round (nobody strikes: a window of at most
# 549 ms, then the next round).
wait_for_metric petaricons_messages_relayed_total 8 "too few messages relayed in 15 s"

# A whole match to its banner: the Linux player strikes again and again (Q
# in the Linux game's window), the Windows player never. The Windows game
# shows the rounds (its life bars), then the banner, then its waiting screen
# asking for another match, while the Linux game is still in the room.
linux_window=""
for _ in $(seq 100); do
  linux_window=$(xdotool search --onlyvisible --pid "$LINUX_PID" 2>/dev/null | head -n1 || true)
  [ -n "$linux_window" ] && break
  sleep 0.1
done
[ -n "$linux_window" ] || fail "the Linux game's window never appeared"
# Out of the Windows game's way: with no window manager both open at the
# top left, and a screenshot of a covered window shows what covers it.
xdotool windowmove "$GAME_WINDOW" 0 0 || fail "could not move the Windows game's window"
xdotool windowmove "$linux_window" 600 440 || fail "could not move the Linux game's window"
( for _ in $(seq 900); do xdotool key --window "$linux_window" q 2>/dev/null || exit 0; sleep 0.1; done ) &
STRIKER_PID=$!
wait_for_bars yes 20 "the match's rounds on the Windows screen"
# Which texts a screenshot shows, by the white of the game's text in the
# places the game prints them: the banner ("1P Win" or "2P Win" at 180,150
# alone) and the waiting screen that asks for another match ("Room" at
# 110,150 and "P: another match" at 130,200).
white_in() {  # x y width height: whether that part of $E2E_TMP/shot.png has text in it
  local share
  share=$(convert "$E2E_TMP/shot.png" -crop "$3x$4+$1+$2" +repage -colorspace gray -threshold 90% \
          -format '%[fx:mean]' info:) || fail "convert could not read the screenshot"
  awk -v s="$share" 'BEGIN { exit !(s > 0.02) }'
}
banner_seen=no
deadline=$((SECONDS + 120))
while :; do
  [ $SECONDS -lt $deadline ] || fail "no banner and then another match's question on the Windows screen within 120 s (banner seen: $banner_seen)"
  kill -0 "$GAME_PID" 2>/dev/null || fail "the Windows game exited during the match: $(cat "$E2E_TMP/game.err")"
  bars_shown && continue
  if white_in 178 148 64 18 && ! white_in 106 148 36 18; then
    if [ "$banner_seen" = no ]; then
      # The Linux game ends the same match at the same moment: its banner too.
      cp "$E2E_TMP/shot.png" "$E2E_TMP/banner.png"
      import -window "$linux_window" "$E2E_TMP/shot.png" || fail "no screenshot of the Linux game"
      cp "$E2E_TMP/shot.png" "$E2E_TMP/linux-banner.png"
      white_in 178 148 64 18 && ! white_in 106 148 36 18 || fail "the Linux game shows no banner when the Windows game does"
    fi
    banner_seen=yes
  elif [ "$banner_seen" = yes ] && white_in 128 198 140 18 && white_in 106 148 36 18; then
    break
  fi
done
[ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/banner.png" "$PETARI_SHOTS/win-duel-banner.png"
[ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/linux-banner.png" "$PETARI_SHOTS/win-duel-linux-banner.png"
[ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/shot.png" "$PETARI_SHOTS/win-duel-again.png"
kill "$STRIKER_PID" 2>/dev/null || true
wait "$STRIKER_PID" 2>/dev/null || true
STRIKER_PID=""
kill -0 "$LINUX_PID" 2>/dev/null || fail "the Linux game ended during the match: $(cat "$E2E_TMP/linux.err")"
relayed=$(metric petaricons_messages_relayed_total)

# The Linux game leaves; the Windows game is told and lives on, then closes.
kill -TERM "$LINUX_PID"
wait "$LINUX_PID" || fail "the Linux game did not end cleanly"
LINUX_PID=""
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || fail "the Windows game died when the other player left: $(cat "$E2E_TMP/game.err")"
close_win_game
quiet_apart_from_sound "$E2E_TMP/game.err" "the Windows game (opener)"
wait_for_metric_zero() {
  for _ in $(seq 50); do
    [ "$(metric "$1")" = "0" ] && return 0
    sleep 0.1
  done
  fail "$2"
}
wait_for_metric_zero petaricons_websockets "the server still holds a connection after both games ended"

# The other way round: the Linux game opens, the Windows game joins.
"$linux_game" --duel "http://127.0.0.1:$port/" >"$E2E_TMP/linux.out" 2>"$E2E_TMP/linux.err" </dev/null &
LINUX_PID=$!
for _ in $(seq 100); do
  [ -s "$E2E_TMP/linux.out" ] && break
  sleep 0.1
done
link=$(head -n1 "$E2E_TMP/linux.out")
[[ "$link" =~ ^http://127\.0\.0\.1:$port/#duel=[0-9A-HJKMNP-TV-Z]{12}$ ]] || fail "the Linux game gave no room's link: $link"
start_win_game --duel "$link"
wait_for_metric petaricons_rooms_paired_total 2 "the Windows game never joined the Linux game's room"
wait_for_metric petaricons_messages_relayed_total $((relayed + 8)) "too few messages relayed the other way round"
[ ! -s "$E2E_TMP/game.out" ] || fail "the joining Windows game printed: $(cat "$E2E_TMP/game.out")"
# A third game, the Windows one again, finds the room full: one line, exit 1.
one_line_exit_1 "a full room" "the room is full" "$link"
# The Windows game leaves mid-match by its close box; the Linux game lives on.
close_win_game
quiet_apart_from_sound "$E2E_TMP/game.err" "the Windows game (joiner)"
sleep 3
kill -0 "$LINUX_PID" 2>/dev/null || fail "the Linux game died when the Windows game left: $(cat "$E2E_TMP/linux.err")"
kill -TERM "$LINUX_PID"
wait "$LINUX_PID" || fail "the Linux game did not end cleanly"
LINUX_PID=""
wait_for_metric_zero petaricons_websockets "the server still holds a connection after both games ended"
echo "duel_win_test: passed ($(metric petaricons_messages_relayed_total) messages relayed)"
