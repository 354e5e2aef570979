#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, quietly, in a private
# prefix made on first use:
#   tools/wine-run.sh --prefix DIR [--xvfb] program.exe [arguments...]
#   tools/wine-run.sh --prefix DIR --init     (only make the prefix)
#   tools/wine-run.sh --prefix DIR --stop     (end the prefix's wineserver)
# --xvfb (or PETARI_WINE_XVFB=1) gives the program a display of its own, a
# fresh Xvfb, and waits for the prefix's other Wine programs to end before
# and after; without it the program runs with no display at all, which
# console tests do not need.
# Also used as the build's CMAKE_CROSSCOMPILING_EMULATOR, so ctest runs the
# .exe tests through it. The exit status is the program's.
set -euo pipefail

prefix="${WINEPREFIX:-}"
xvfb=${PETARI_WINE_XVFB:-0}
action=run
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --xvfb) xvfb=1; shift ;;
    --init) action=init; shift ;;
    --stop) action=stop; shift ;;
    *) break ;;
  esac
done
[ -n "$prefix" ] || { echo "wine-run: no prefix (--prefix DIR or WINEPREFIX)" >&2; exit 2; }
[ "$action" != run ] || [ $# -gt 0 ] || { echo "wine-run: no program given" >&2; exit 2; }

# Debian's wine64 keeps its launcher in Wine's library folder, off the PATH.
find_wine_tool() {
  local name=$1 dir
  for dir in /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib64/wine; do
    [ -x "$dir/$name" ] && { echo "$dir/$name"; return 0; }
  done
  command -v "$name" || { echo "wine-run: $name not found (apt-get install wine64)" >&2; exit 2; }
}
WINE=${WINE:-$(find_wine_tool wine64)}
WINESERVER=${WINESERVER:-$(find_wine_tool wineserver)}

mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No installer dialog for Mono or Gecko: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine must not reach for the caller's display or sound server settings.
unset WINELOADER WINESERVER_PATH

if [ "$action" = stop ]; then
  [ -d "$prefix" ] && "$WINESERVER" -k 2>/dev/null || true
  exit 0
fi

# The prefix is made once, under a lock so parallel runs wait for it. A
# prefix left half-made by an interrupted run is made again from scratch.
make_prefix() {
  [ -f "$prefix/.petari-ready" ] && return 0
  rm -rf "$prefix"
  mkdir -p "$prefix"
  if ! (unset DISPLAY; "$WINE" wineboot --init >"$prefix.log" 2>&1 </dev/null 9>&- && "$WINESERVER" -w 9>&-); then
    echo "wine-run: making the Wine prefix $prefix failed:" >&2
    tail -n 20 "$prefix.log" >&2
    exit 2
  fi
  touch "$prefix/.petari-ready"
}
exec 9>"$prefix.lock"
flock 9
make_prefix
flock -u 9
exec 9>&-
[ "$action" = init ] && exit 0

XVFB_PID=""
TMP_DIR=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [ -n "$TMP_DIR" ] && rm -rf "$TMP_DIR"
  return 0
}
trap cleanup EXIT

# A display of its own, on a random free number (as the end-to-end tests do).
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb() {
  TMP_DIR=$(mktemp -d)
  start_free_xvfb "$TMP_DIR/xvfb.log" && return 0
  echo "wine-run: no Xvfb display could be started: $(cat "$TMP_DIR/xvfb.log")" >&2
  exit 2
}

if [ "$xvfb" = 1 ]; then
  # Wine's desktop process keeps the display it was started with for as
  # long as the prefix's wineserver lives: let any earlier session end
  # first, and this one end before its display goes away.
  "$WINESERVER" -w
  start_xvfb
  trap '"$WINESERVER" -w; cleanup' EXIT
else
  unset DISPLAY WAYLAND_DISPLAY
fi

# ALSA's own complaints about a machine with no sound card are not the
# program's output: they are left out.
set +e
{
  "$WINE" "$@" </dev/null 2>&1 1>&3 3>&- | { grep -v --line-buffered '^ALSA lib ' >&2; true; }
  status=${PIPESTATUS[0]}
} 3>&1
exit "$status"
