# The Windows game under Wine on the test's own display, shared by the Wine
# end-to-end tests and benchmarks. Source it after tests/support/e2e-lib.sh,
# with exe set to petaricons.exe:
#   source wine-session.sh <source folder> <wine prefix> [--private]
# It makes the prefix (once), finds Wine as tools/wine-run.sh does, exports
# the prefix's environment and ends the prefix's earlier session; at exit
# the game and this session end too. With --private the session runs in a
# fresh copy of the prefix instead, for a test that changes what Wine
# trusts; the copy is removed at exit. Call start_display after it. Then:
#   win_game ARGS...          runs the game in its own folder
#   start_win_game ARGS...    starts it and waits for its window (sets
#                             GAME_PID and GAME_WINDOW); start_focused_win_game
#                             also gives the window the keyboard's focus
#   close_win_game            closes it by its close box: status 0 within 10 s
#   one_line_exit_1 WHAT WORD LINK [SECONDS]
#                             runs the game with --duel LINK: it must end in
#                             time (60 s) with status 1, print nothing, and
#                             say one line on standard error naming WORD
#   end_wine_session          ends the prefix's Wine server and its programs
#   leave_wine_session        what the exit does (for a caller's own exit trap):
#                             ends the game and the session, removes a copy
wine_source_dir=$1 wine_prefix=$2 wine_private=${3:-}
[ -z "$wine_private" ] || [ "$wine_private" = --private ] || fail "wine-session: unknown option $wine_private"
"$wine_source_dir/tools/wine-run.sh" --prefix "$wine_prefix" --init
c++ -std=c++20 -O1 -o "$E2E_TMP/close_window" "$wine_source_dir/tests/win32/close_window.cpp" -lX11 ||
  fail "cannot build close_window"

WINE="" WINESERVER=""
for dir in /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib64/wine; do
  [ -x "$dir/wine64" ] && WINE=$dir/wine64 WINESERVER=$dir/wineserver && break
done
[ -n "$WINE" ] || fail "wine64 not found (apt-get install wine64)"
export WINEPREFIX=$(cd "$wine_prefix" && pwd) WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's desktop process keeps the display it started with for as long as
# the prefix's server lives: an earlier session ends first, and this one
# before its display goes away.
end_wine_session() { timeout 60 "$WINESERVER" -w || "$WINESERVER" -k || true; }
wine_copy=""
leave_wine_session() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  GAME_PID=""
  if [ -z "$wine_private" ]; then
    end_wine_session
  elif [ -n "$wine_copy" ]; then
    # Nothing in the copy is kept, so its programs need not end gently.
    WINEPREFIX=$wine_copy timeout 30 "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$wine_copy"
    wine_copy=""
  fi
}
trap 'leave_wine_session; cleanup' EXIT
if [ -z "$wine_private" ]; then
  end_wine_session
else
  # The copy has the shared prefix's registry copied (Wine keeps its trusted
  # roots there) and its files linked. Wine must never update the copy: that
  # would write into the shared prefix's files through the links. It sits
  # beside the shared prefix, on the same file system, for the links; a copy
  # has a Wine server of its own, so no earlier session is in its way.
  wine_copy=$(mktemp -d "$WINEPREFIX.private.XXXXXX") || fail "cannot make a private Wine prefix"
  cp -a "$WINEPREFIX"/*.reg "$WINEPREFIX/dosdevices" "$wine_copy/" || fail "cannot copy the Wine prefix"
  cp -al "$WINEPREFIX/drive_c" "$wine_copy/" || fail "cannot link the Wine prefix's files"
  echo disable >"$wine_copy/.update-timestamp"
  export WINEPREFIX=$wine_copy
fi

win_game() { (cd "$(dirname "$exe")" && exec "$WINE" "./$(basename "$exe")" "$@"); }

one_line_exit_1() {
  local what=$1 word=$2 status=0
  timeout "${4:-60}" bash -c "$(declare -f win_game); exe='$exe' WINE='$WINE' win_game --duel '$3'" \
    >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1 ($(cat "$E2E_TMP/err"))"
  [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || fail "$what: expected one line, got: $(cat "$E2E_TMP/err")"
  grep -q "$word" "$E2E_TMP/err" || fail "$what: the line does not say \"$word\": $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || fail "$what: printed $(cat "$E2E_TMP/out")"
}

start_win_game() {
  win_game "$@" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null &
  GAME_PID=$!
  # Wine's windows are found by their class, which Wine names after the program.
  GAME_WINDOW=""
  for _ in $(seq 300); do
    GAME_WINDOW=$(xdotool search --onlyvisible --classname '^petaricons\.exe$' 2>/dev/null | head -n1 || true)
    [ -n "$GAME_WINDOW" ] && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the Windows game exited early: $(cat "$E2E_TMP/game.err")"
    sleep 0.1
  done
  fail "the Windows game's window never appeared"
}

start_focused_win_game() {
  start_win_game "$@"
  xdotool windowfocus "$GAME_WINDOW"  # no window manager here gives it the focus
}

close_win_game() {
  "$E2E_TMP/close_window" "$GAME_WINDOW" || fail "could not send the close request"
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the Windows game did not end after the close request"
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq 0 ] || fail "the Windows game ended with status $status: $(cat "$E2E_TMP/game.err")"
}
