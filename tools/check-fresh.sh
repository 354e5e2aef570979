#!/usr/bin/env bash
# Follows the README's set-up on a Debian system made from nothing, the way a
# newcomer would: a minimal system of this machine's release from the archive
# apt uses here, `apt install make git`, a clone, then `make run` until the
# game's window shows on a private Xvfb (or, with `test`, `make test` to its
# end). Prints the set-up's time and download, the build time and the time to
# the window.
#
#   tools/check-fresh.sh [run|test]      as root, or it asks sudo
#
# FRESH_DIR (default /var/tmp) holds the system while it runs; it is removed
# at the end unless KEEP_FRESH=1. WINDOW_LIMIT (seconds, default 900) is how
# long `make run` may take before the check fails.
set -euo pipefail

what=${1:-run}
case $what in
  run | test) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=FRESH_DIR,KEEP_FRESH,WINDOW_LIMIT "$0" "$@"
fi
# The whole check runs in namespaces of its own: a private mount namespace,
# so that nothing it mounts (the system's /proc, /sys, /dev and the rest) is
# ever seen outside, not even as a peer of the host's /dev; and a process
# namespace that dies with it, so that however the check ends (a SIGKILL
# included) every process it started ends too, and the mounts go with the
# last of them. Inside, the check is the process namespace's first process.
if [ "${PETARI_FRESH_NAMESPACE:-}" != 1 ] || [ "$$" != 1 ]; then
  PETARI_FRESH_NAMESPACE=1 exec unshare --mount --propagation private --pid --fork --kill-child "$0" "$@"
fi

unset DISPLAY  # a fresh system has none of this machine's
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here/.." rev-parse --show-toplevel)
window_limit=${WINDOW_LIMIT:-900}
goal_download_mb=250
goal_window_s=180

# shellcheck source=/dev/null
. /etc/os-release
release=$VERSION_CODENAME

# apt's own reading of its sources (one-line and deb822 files alike, whether
# or not their lists were ever fetched): this release's suites with their
# archive and components, one "deb" line each.
sources=$(apt-get indextargets --no-release-info --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' |
  awk -v r="$release" '$1 == "deb" && ($3 == r || $3 == r "-updates" || $3 == r "-security") {
      key = $2 " " $3
      if (!(key in comps)) order[n++] = key
      if (index(" " comps[key] " ", " " $4 " ") == 0) comps[key] = comps[key] " " $4
    }
    END { for (i = 0; i < n; i++) print "deb " order[i] comps[order[i]] }')
mirror=$(awk -v r="$release" '$3 == r { print $2; exit }' <<<"$sources")
if [ -z "$mirror" ]; then
  echo "check-fresh: apt's sources name no archive for $release" >&2
  exit 1
fi

work=$(mktemp -d "${FRESH_DIR:-/var/tmp}/petaricons-fresh.XXXXXX")
root=$work/root
mounted=()
run_pid=""
XVFB_PID=""

# Whether anything is mounted at or under the system's root. mountinfo
# writes a mount point's space, tab, newline and backslash as octal escapes
# (\040...): they are decoded before comparing, and the root is handed over
# through the environment, which awk takes as it is (-v would read
# backslashes in it as escapes).
mounted_under_root() {
  ROOT=$root awk '
    function decoded(s) {
      gsub(/\\040/, " ", s); gsub(/\\011/, "\t", s); gsub(/\\012/, "\n", s); gsub(/\\134/, "\\", s)
      return s
    }
    { point = decoded($5) }
    point == ENVIRON["ROOT"] || index(point, ENVIRON["ROOT"] "/") == 1 { found = 1 }
    END { exit !found }' /proc/self/mountinfo
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then
    kill -TERM -- "-$run_pid" 2>/dev/null || true  # its own session: make and all it started
    wait "$run_pid" 2>/dev/null || true
  fi
  [ -n "$XVFB_PID" ] && { kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; }
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  if mounted_under_root; then
    echo "check-fresh: something is still mounted under $root; left in place" >&2
  elif [ "${KEEP_FRESH:-0}" = 1 ]; then
    echo "check-fresh: the system is kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  echo "check-fresh: logs in $work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

now() { echo "$EPOCHREALTIME"; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }
# Total size of the packages apt has kept in the system's cache.
archive_bytes() {
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}
# Each line of the input with the time it arrived in front.
stamp() {
  local line
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}
# Time of the first logged line matching a pattern.
logged_at() { awk -v p="$2" '{ t = $1; sub(/^[^ ]* /, "") } $0 ~ p { print t; exit }' "$1"; }
mount_in() {  # mount_in TARGET ARGS...: mounts, and remembers to unmount
  local target=$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}
# A command inside the system with a bare system's environment.
in_system() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${DISPLAY:+DISPLAY=$DISPLAY} \
    /bin/bash -c "$1"
}

echo "check-fresh: making a minimal Debian $release from $mirror in $root"
t0=$(now)
debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
made_s=$(seconds "$t0" "$(now)")
echo "check-fresh: system made in $made_s s"

printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# Packages start no services inside the made system.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount_in "$root/proc" -t proc proc
mount_in "$root/sys" --bind /sys
mount_in "$root/dev" --bind /dev
mount_in "$root/dev/pts" --bind /dev/pts
mount_in "$root/dev/shm" -t tmpfs tmpfs

# The README's first step on a bare system, then a clean clone of this commit.
git -C "$repo" bundle create "$root/root/petaricons.bundle" HEAD 2>"$work/bundle.log"
t0=$(now)
in_system 'apt update && apt install -y make git' >"$work/make-git.log" 2>&1 ||
  { tail -n 20 "$work/make-git.log" >&2; exit 1; }
make_git_s=$(seconds "$t0" "$(now)")
make_git_get=$(sed -n 's/^Need to get \([^ ]* [kMG]*B\).*/\1/p' "$work/make-git.log" | head -n1)
in_system 'git clone -q /root/petaricons.bundle /root/petaricons' >"$work/clone.log" 2>&1 ||
  { cat "$work/clone.log" >&2; exit 1; }
echo "check-fresh: make and git installed in $make_git_s s (download ${make_git_get:-?})"

bytes_before=$(archive_bytes)
disk_before=$(du -sxb "$root" | cut -f1)
log=$work/make-$what.log
if [ "$what" = run ]; then
  # The game's window appears on a private X server the system shares.
  # shellcheck source=/dev/null
  . "$repo/tools/xvfb.sh"
  start_free_xvfb "$work/xvfb.log" || { echo "check-fresh: no Xvfb" >&2; exit 1; }
  mount_in "$root/tmp/.X11-unix" --bind /tmp/.X11-unix
fi

echo "check-fresh: make $what"
t_start=$(now)
# In a session of its own, so that every process it starts can be ended.
export -f in_system
export root
setsid bash -c 'in_system "cd /root/petaricons && make $1" 2>&1' _ "$what" > >(stamp >"$log") &
run_pid=$!

status=0
if [ "$what" = run ]; then
  window=""
  while [ -z "$window" ]; do
    if ! kill -0 "$run_pid" 2>/dev/null; then
      echo "check-fresh: make run ended before the window showed" >&2
      tail -n 30 "$log" >&2
      exit 1
    fi
    if [ "$(seconds "$t_start" "$(now)" | cut -d. -f1)" -ge "$window_limit" ]; then
      echo "check-fresh: no window within $window_limit s" >&2
      tail -n 30 "$log" >&2
      exit 1
    fi
    window=$(xdotool search --onlyvisible --classname '^petaricons$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] || sleep 0.2
  done
  t_end=$(now)
  if command -v import >/dev/null; then  # what the newcomer sees, when ImageMagick is here
    sleep 1
    import -window "$window" "$work/window.png" 2>/dev/null && echo "check-fresh: the window: $work/window.png"
  fi
  game_pid=$(xdotool getwindowpid "$window")
  kill "$game_pid"
  wait "$run_pid" || true
  run_pid=""
  built_marker='^\./build-run/petaricons'
  configure_marker='^cmake -S \. -B build-run '
else
  wait "$run_pid" || status=$?
  run_pid=""
  t_end=$(now)
  built_marker='^cd build && ctest'
  configure_marker='^cmake -S \. -B build '
fi
sleep 0.5  # the log's last lines

t_configure=$(logged_at "$log" "$configure_marker")
t_built=$(logged_at "$log" "$built_marker")
download=$(($(archive_bytes) - bytes_before))
growth=$(($(du -sxb "$root" | cut -f1) - disk_before))
download_mb=$(megabytes "$download")

echo
echo "check-fresh: Debian $release (minbase) made in $made_s s; make and git: $make_git_s s, ${make_git_get:-?}"
echo "check-fresh: make $what"
echo "  set-up (packages):  $(seconds "$t_start" "${t_configure:-$t_end}") s, $download_mb MB downloaded," \
  "system grew by $(megabytes "$growth") MB"
if [ -n "$t_configure" ] && [ -n "$t_built" ]; then
  echo "  build:              $(seconds "$t_configure" "$t_built") s"
fi
if [ "$what" = run ]; then
  window_s=$(seconds "$t_start" "$t_end")
  echo "  time to the window: $window_s s (from the command)"
  met() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'; }
  echo "  goals: download <= $goal_download_mb MB $(met "$download_mb" "$goal_download_mb")," \
    "window <= $goal_window_s s $(met "$window_s" "$goal_window_s")"
  echo "  test programs built: $(in_system 'find /root/petaricons/build-run -name "*_test*" -type f -perm -u+x | wc -l')"
else
  echo "  tests:              $(seconds "${t_built:-$t_start}" "$t_end") s; make test exited with $status"
  echo "  total:              $(seconds "$t_start" "$t_end") s"
fi
t0=$(now)
head -c 300M /dev/zero | sha256sum >/dev/null
echo "  machine floor: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "sha256 of 300 MB in $(seconds "$t0" "$(now)") s"
exit "$status"
