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

# The test authority is trusted only in a private copy of the Wine prefix.
source "$here/wine-session.sh" "$source_dir" "$prefix" --private
start_display
SERVERS=()
trap 'for pid in "${SERVERS[@]}"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
      done
      leave_wine_session; cleanup' EXIT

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
exe=$trust win_game "Z:${keys//\//\\}\\ca.der" \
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
  start_win_game --duel "$1"
  # The window may show before the link is printed.
  for _ in $(seq 300); do
    grep -q . "$E2E_TMP/game.out" && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the game exited: $(cat "$E2E_TMP/game.err")"
    sleep 0.1
  done
  local link
  link=$(head -n1 "$E2E_TMP/game.out" | tr -d '\r')
  [[ "$link" == "$2#duel="* && "${link#*#duel=}" =~ ^[0-9A-HJKMNP-TV-Z]{12}$ ]] || fail "$1: not a room's link: $link"
  close_win_game
}

start_server tls --listen 127.0.0.1:0 --tls-cert "$keys/server.pem" --tls-key "$keys/server.key"
opens_room "https://localhost:$PORT/" "https://localhost:$PORT/"

# The untrusted server: one line about its certificate, exit 1, in time.
start_server stranger --listen 127.0.0.1:0 --tls-cert "$keys/stranger.pem" --tls-key "$keys/stranger.key"
one_line_exit_1 "an untrusted certificate" "certificate" "https://localhost:$PORT/" 30

# IPv6: a room on a server listening on ::1 only. (Not over TLS: Wine 8
# matches a certificate's names only against DNS names, never addresses, so
# it refuses https://[::1]/ whatever the certificate says.)
start_server v6 --listen "[::1]:0"
opens_room "http://[::1]:$PORT/" "http://[::1]:$PORT/"
echo "duel_tls_win_test: passed"
