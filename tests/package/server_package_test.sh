#!/usr/bin/env bash
# The petaricons-server package as an administrator gets it: its control
# fields and files, lintian's verdict (no warnings either), its systemd
# unit checked and rated by systemd-analyze, and the unpacked server serving
# the unpacked web build on 127.0.0.1.
#   server_package_test.sh <path of petaricons-server .deb>
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: server_package_test.sh <.deb>"
[ -f "$1" ] || fail "no package at $1"
deb=$(realpath "$1")
tmp=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
checks=0
ok() { echo "ok: $*"; checks=$((checks + 1)); }

# --- control fields ---------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
arch=$(dpkg --print-architecture)
[ "$(field Package)" = petaricons-server ] || fail "package name: $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "architecture: $(field Architecture)"
[ "$(basename "$deb")" = "petaricons-server_${version%-*}_${arch}.deb" ] || fail "file name $(basename "$deb")"
grep -q "libc6 (" <<<"$(field Depends)" || fail "Depends lacks libc6: $(field Depends)"
grep -q "timgm6mb\|fonts-" <<<"$(field Depends)" && fail "the server depends on the game's fonts or soundfont: $(field Depends)"
[ "$(dpkg-deb -f "$deb" Description | head -n1)" = "server for the petaricons duel in the browser" ] ||
  fail "synopsis: $(field Description | head -n1)"
dpkg-deb -I "$deb" conffiles | grep -qx /etc/default/petaricons-server || fail "/etc/default/petaricons-server is no conffile"
ok "control: petaricons-server $version, depends on $(field Depends)"

# --- files ---------------------------------------------------------------------
listing=$(dpkg-deb -c "$deb")
grep -v ' root/root ' <<<"$listing" && fail "files not owned by root"
for path in ./usr/bin/petaricons-server ./lib/systemd/system/petaricons-server.service ./etc/default/petaricons-server \
            ./usr/share/man/man1/petaricons-server.1.gz ./usr/share/doc/petaricons-server/copyright \
            ./usr/share/doc/petaricons-server/changelog.Debian.gz \
            ./usr/share/petaricons-server/www/index.html ./usr/share/petaricons-server/www/index.html.gz \
            ./usr/share/petaricons-server/www/petaricons.js ./usr/share/petaricons-server/www/petaricons.js.gz \
            ./usr/share/petaricons-server/www/petaricons.wasm ./usr/share/petaricons-server/www/petaricons.wasm.gz; do
  grep -q " $path\$" <<<"$listing" || fail "the package lacks $path"
done
grep -q '/usr/local\|/usr/lib/games\|/usr/games' <<<"$listing" && fail "game files or /usr/local in the server package"
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
file "$root/usr/bin/petaricons-server" | grep -q 'ELF 64-bit.*, stripped' || fail "the server is not stripped"
for f in "$root"/usr/share/petaricons-server/www/*.gz; do
  cmp -s <(zcat "$f") "${f%.gz}" || fail "$(basename "$f") is not the gzip of $(basename "${f%.gz}")"
done
ok "files: the server, the unit, the options, the manual and $(ls "$root/usr/share/petaricons-server/www" | wc -l) web files with their gzip copies"

# --- lintian: clean ----------------------------------------------------------------
lintian_out=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || fail "lintian:
$lintian_out"
grep -v 'running with root privileges' <<<"$lintian_out" | sed 's/^/lintian: /' || true
ok "lintian: no errors or warnings"

# --- the unit ----------------------------------------------------------------------
unit="$root/lib/systemd/system/petaricons-server.service"
# verify wants the program where ExecStart names it: check a copy whose
# ExecStart points into the unpacked tree, and its manual is looked up there.
mkdir -p "$tmp/unit"
sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" >"$tmp/unit/petaricons-server.service"
verify_out=$(MANPATH="$root/usr/share/man" systemd-analyze verify "$tmp/unit/petaricons-server.service" 2>&1) || fail "systemd-analyze verify: $verify_out"
[ -z "$verify_out" ] || fail "systemd-analyze verify says: $verify_out"
security=$(systemd-analyze security --offline=true "$tmp/unit/petaricons-server.service" 2>&1 | tail -n1)
echo "systemd-analyze security: $security"
exposure=$(sed -n 's/.*exposure level for .*: \([0-9.]*\) \([A-Z]*\).*/\1 \2/p' <<<"$security")
case "${exposure#* }" in
  OK|SAFE) ;;
  *) fail "the unit is rated '$security', not OK or better" ;;
esac
ok "unit: verified, rated $exposure"

# --- the unpacked server serves the unpacked page ---------------------------------------
"$root/usr/bin/petaricons-server" --listen 127.0.0.1:0 --root "$root/usr/share/petaricons-server/www" \
  >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
for _ in $(seq 100); do
  grep -q serving "$tmp/server.out" && break
  sleep 0.1
done
address=$(sed -n 's/.*serving \(http:[^ ]*\)/\1/p' "$tmp/server.out")
[ -n "$address" ] || fail "the server did not start: $(cat "$tmp/server.err")"
headers=$(curl -sS --max-time 5 -o "$tmp/wasm" -D - -H 'Accept-Encoding: gzip' "${address}petaricons.wasm")
grep -qi '^content-type: application/wasm' <<<"$headers" || fail "wasm type: $headers"
grep -qi '^content-encoding: gzip' <<<"$headers" || fail "no gzip copy sent: $headers"
cmp -s <(zcat "$tmp/wasm") "$root/usr/share/petaricons-server/www/petaricons.wasm" || fail "the wasm sent differs"
curl -sS --max-time 5 "${address}" | grep -q '<canvas' || fail "the page is not served"
[ "$(curl -sS --max-time 5 "${address}healthz")" = ok ] || fail "/healthz"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly on SIGTERM"
server_pid=""
ok "the unpacked server serves the page and the gzipped program, and stops on SIGTERM"

echo "server_package_test: $checks checks passed"
