#!/usr/bin/env bash
# The Windows game's duel link under Wine over TLS and over IPv6, to the real
# duel server: a test authority's certificate for localhost is made with
# openssl and trusted in a private copy of the Wine prefix (the host's own
# trust is never touched); the game opens a room on https://localhost and
# prints its link, then closes cleanly. A server whose self-signed
# certificate nobody trusts gives one line about the certificate and exit 1.
# Then a room on a server listening on ::1, through http://[::1]:PORT/.
#   duel_tls_win_test.sh <petaricons.exe> <trust_root_cert.exe> <source folder> <wine prefix> <Linux build folder>
here=$(dirname "$0")
source "$here/../support/e2e-lib.sh"
exe=$1 trust=$2 source_dir=$3 prefix=$4 linux_build=$5
server="$linux_build/server/petaricons-server"
[ -x "$server" ] || fail "no duel server at $server (build the Linux side first)"
command -v openssl >/dev/null || fail "openssl is needed to make the test's certificates"

"$source_dir/tools/wine-run.sh" --prefix "$prefix" --init
c++ -std=c++20 -O1 -o "$E2E_TMP/close_window" "$here/close_window.cpp" -lX11 || fail "cannot build close_window"
WINE="" WINESERVER=""
for dir in /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib64/wine; do
  [ -x "$dir/wine64" ] && WINE=$dir/wine64 WINESERVER=$dir/wineserver && break
done
[ -n "$WINE" ] || fail "wine64 not found"

SERVERS=() own_prefix=""
trap 'for pid in "$GAME_PID" "${SERVERS[@]}"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
      done
      GAME_PID=""
      if [ -n "$own_prefix" ]; then
        WINEPREFIX=$own_prefix timeout 30 "$WINESERVER" -k 2>/dev/null || true
        rm -rf "$own_prefix"
      fi
      cleanup' EXIT

# A private prefix: the shared one's registry copied, its files linked (Wine
# keeps its trusted roots in the registry, so the shared prefix never learns
# of the test authority). Wine must never update the copy: that would write
# into the shared prefix's files through the links. It sits beside the
# shared one, on the same file system, for the links.
own_prefix=$(mktemp -d "$(dirname "$prefix")/wine-tls.XXXXXX") || fail "cannot make a private Wine prefix"
cp -a "$prefix"/*.reg "$prefix/dosdevices" "$own_prefix/" || fail "cannot copy the Wine prefix"
cp -al "$prefix/drive_c" "$own_prefix/" || fail "cannot link the Wine prefix's files"
echo disable >"$own_prefix/.update-timestamp"
export WINEPREFIX="$own_prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

start_display
win_exe() { (cd "$(dirname "$1")" && exec "$WINE" "./$(basename "$1")" "${@:2}"); }

# The certificates: a test authority and localhost's from it (with the
# loopback addresses as other names, for checkers that match them), and a
# self-signed one nobody trusts.
keys="$E2E_TMP/keys"
mkdir "$keys"
(
  cd "$keys" || exit 1
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=petaricons test authority" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout ca.key -out ca.pem &&
  openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout server.key -out server.csr &&
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\nextendedKeyUsage=serverAuth\n' >server.ext &&
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile server.ext \
    -out server.pem &&
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout stranger.key -out stranger.pem &&
  openssl x509 -in ca.pem -outform DER -out ca.der
) >"$E2E_TMP/openssl.log" 2>&1 || fail "openssl could not make the certificates: $(cat "$E2E_TMP/openssl.log")"
# Wine's drive Z: is the host's root folder.
win_exe "$trust" "Z:${keys//\//\\}\\ca.der" \
  || fail "could not trust the test authority in the Wine prefix"

# Starts the server with these arguments; sets PORT.
start_server() {  # name, arguments...
  local name=$1
  PORT=""
  shift
  "$server" --root "$E2E_TMP" "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
  SERVERS+=($!)
  for _ in $(seq 50); do
    PORT=$(sed -n 's|.*serving https\?://[^ ]*:\([0-9]*\)/.*|\1|p' "$E2E_TMP/$name.out")
    [ -n "$PORT" ] && return 0
    sleep 0.1
  done
  fail "the $name server did not start: $(cat "$E2E_TMP/$name.err")"
}

# Opens a room through this link: the game prints the room's link, its
# window appears, and it closes by its close box with status 0.
opens_room() {  # server link, expected start of the room's link
  win_exe "$exe" --duel "$1" >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null &
  GAME_PID=$!
  # The window may show before the link is printed: both are waited for.
  local window=""
  for _ in $(seq 300); do
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --classname '^petaricons\.exe$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && grep -q . "$E2E_TMP/game.out" && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the game exited: $(cat "$E2E_TMP/game.err")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "$1: the game's window never appeared"
  local link
  link=$(head -n1 "$E2E_TMP/game.out" | tr -d '\r')
  [[ "$link" == "$2#duel="* && "${link#*#duel=}" =~ ^[0-9A-HJKMNP-TV-Z]{12}$ ]] || fail "$1: not a room's link: $link"
  "$E2E_TMP/close_window" "$window" || fail "could not send the close request"
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "$1: the game did not end after the close request"
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq 0 ] || fail "$1: the game ended with status $status: $(cat "$E2E_TMP/game.err")"
}

start_server tls --listen 127.0.0.1:0 --tls-cert "$keys/server.pem" --tls-key "$keys/server.key"
opens_room "https://localhost:$PORT/" "https://localhost:$PORT/"

# The untrusted server: one line about its certificate, exit 1, in time.
start_server stranger --listen 127.0.0.1:0 --tls-cert "$keys/stranger.pem" --tls-key "$keys/stranger.key"
status=0
timeout 30 bash -c "$(declare -f win_exe); WINE='$WINE' win_exe '$exe' --duel 'https://localhost:$PORT/'" \
  >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "an untrusted certificate: exit status $status, not 1 ($(cat "$E2E_TMP/err"))"
[ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] || fail "an untrusted certificate: expected one line, got: $(cat "$E2E_TMP/err")"
grep -q "certificate" "$E2E_TMP/err" || fail "an untrusted certificate: the line does not say so: $(cat "$E2E_TMP/err")"
[ ! -s "$E2E_TMP/out" ] || fail "an untrusted certificate: printed $(cat "$E2E_TMP/out")"

# IPv6: a room on a server listening on ::1 only. (Not over TLS: Wine 8
# matches a certificate's names only against DNS names, never addresses, so
# it refuses https://[::1]/ whatever the certificate says.)
start_server v6 --listen "[::1]:0"
opens_room "http://[::1]:$PORT/" "http://[::1]:$PORT/"
echo "duel_tls_win_test: passed"
