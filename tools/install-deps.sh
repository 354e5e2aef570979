#!/usr/bin/env bash
# Installs the Debian packages of one set, if any is missing. Uses sudo when
# not run as root.
#
#   tools/install-deps.sh run    what the game needs to build and play (`make run`)
#   tools/install-deps.sh test   all of `run`, and every tool the tests, the
#                                packages, the Windows and web builds use (`make test`)
#   tools/install-deps.sh fresh  what `make check-fresh` needs on this machine
set -euo pipefail

# The compiler, CMake, the SDL2 family's development files (X11's come with
# SDL2's), fontconfig, libpng for the picture maker, the tune's soundfont and
# the title's Japanese font; Boost's headers (Beast) and OpenSSL for a match
# over the network, with the system's certificates.
run_set=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev libpng-dev
  timgm6mb-soundfont fonts-vlgothic
  libboost-dev libssl-dev ca-certificates
)

test_set=(
  "${run_set[@]}"
  fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-xserver-utils imagemagick sox
  clang libclang-rt-14-dev valgrind time
  dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db bsdextrautils
  g++-mingw-w64-x86-64-posix wine64 unzip locales
  fluidsynth lame
  emscripten terser chromium
  pipewire pipewire-pulse wireplumber pulseaudio pulseaudio-utils dbus libpulse-dev
  haproxy systemd openssl firefox-esr curl
)
# Node.js from Debian only where no node is on the PATH already.
command -v node >/dev/null 2>&1 || test_set+=(nodejs npm)

# A minimal Debian made from the archive, a private X server to watch the
# game's window on, and the clone's tool.
fresh_set=(debootstrap xvfb xdotool x11-utils git)

case "${1:-}" in
  run) packages=("${run_set[@]}") ;;
  test) packages=("${test_set[@]}") ;;
  fresh) packages=("${fresh_set[@]}") ;;
  *) echo "usage: $0 run|test|fresh" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_options=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${apt_options[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" \
  apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
