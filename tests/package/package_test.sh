#!/usr/bin/env bash
# The Debian package as a player gets it: its control fields and file list,
# its launcher, AppStream data, manual page, icons and copyright, lintian's
# verdict, and the game unpacked from it, started through its link in games/
# from another folder under a private Xvfb, with its sound captured by SDL's
# disk audio driver.
#   package_test.sh <package build folder> <path of the .deb>
source "$(dirname "$0")/../support/e2e-lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 2 ] || fail "usage: package_test.sh <package build folder> <.deb>"
[ -f "$2" ] || fail "no package at $2"
deb=$(realpath "$2")
# Screenshots and the game's output are kept here for a look afterwards.
keep="$(cd "$1" && pwd)/package-test"
rm -rf "$keep"
mkdir -p "$keep"

checks=0
ok() { echo "ok: $*"; checks=$((checks + 1)); }

# --- control fields ---------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
upstream=${version%-*}
[ "$(field Package)" = petaricons ] || fail "package name: $(field Package)"
arch=$(dpkg --print-architecture)
[ "$(field Architecture)" = "$arch" ] || fail "architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
[ "$(basename "$deb")" = "petaricons_${upstream}_${arch}.deb" ] || fail "file name $(basename "$deb") for version $version"
depends=$(field Depends)
for needed in "timgm6mb-soundfont | fluid-soundfont-gm" "fonts-vlgothic | fonts-noto-cjk" \
              "libsdl2-2.0-0 (" "libsdl2-mixer-2.0-0 (" "libsdl2-ttf-2.0-0 (" "libsdl2-image-2.0-0 (" "libc6 ("; do
  grep -qF "$needed" <<<"$depends" || fail "Depends lacks '$needed': $depends"
done
ok "control: petaricons $version, section games, depends on $(tr ',' '\n' <<<"$depends" | wc -l) packages"

# --- file list: every entry, its mode and owner, nothing more ----------------
listing=$(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | sed 's/  */ /g')
if ! diff <(grep -v '^#' "$here/expected-files.txt") <(echo "$listing") >"$E2E_TMP/files.diff"; then
  fail "file list differs from expected-files.txt (< expected, > packaged):
$(cat "$E2E_TMP/files.diff")"
fi
grep -q '/usr/local' <<<"$listing" && fail "something lies under /usr/local"
ok "file list: $(wc -l <<<"$listing") entries as expected, owned by root"

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
gamedir="$root/usr/lib/games/petaricons"
file "$gamedir/petaricons" | grep -q 'ELF 64-bit.*, stripped' || fail "the program is not stripped: $(file "$gamedir/petaricons")"
[ "$(readlink -f "$root/usr/games/petaricons")" = "$gamedir/petaricons" ] || fail "games/petaricons does not lead to the program"
ok "program stripped; games/petaricons leads to it"

# --- the same version everywhere ----------------------------------------------
doc="$root/usr/share/doc/petaricons"
zcat "$doc/changelog.Debian.gz" | head -n1 | grep -qF "petaricons ($version) " || fail "changelog's top entry is not $version"
head -n1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
manpage="$root/usr/share/man/man6/petaricons.6.gz"
zcat "$manpage" | head -n1 | grep -qF "\"petaricons $upstream\"" || fail "the manual's header does not name $upstream"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" 2>&1 >/dev/null || true)
[ -z "$man_warnings" ] || fail "man warns: $man_warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manpage" 2>/dev/null | col -b >"$keep/petaricons.6.txt"
for section in NAME SYNOPSIS DESCRIPTION "HOW TO PLAY" FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "$section" "$keep/petaricons.6.txt" || fail "the manual has no $section section"
done
ok "changelog, copyright and manual agree on $version"

# --- desktop entry and AppStream data ------------------------------------------
desktop="$root/usr/share/applications/org.petaricons.Petaricons.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the launcher"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = petaricons ] || fail "Exec is $(entry Exec)"
[ "$(entry Icon)" = org.petaricons.Petaricons ] || fail "Icon is $(entry Icon)"
[ "$(entry Categories)" = "Game;ActionGame;" ] || fail "Categories are $(entry Categories)"
[ -n "$(entry 'Name\[ja\]')" ] && [ -n "$(entry 'Comment\[ja\]')" ] || fail "no Japanese name or comment"
ok "desktop entry valid"

metainfo="$root/usr/share/metainfo/org.petaricons.Petaricons.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# As installed: the metainfo together with the launcher and icons it names.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
grep -qF "<release version=\"$upstream\"" "$metainfo" || fail "the metainfo's release is not $upstream"
grep -qF '<launchable type="desktop-id">org.petaricons.Petaricons.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the desktop entry"
ok "metainfo valid, release $upstream"

# --- icons: each as big as its folder says -------------------------------------
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/org.petaricons.Petaricons.png"
  [ "$(identify -format %wx%h "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $(identify -format %wx%h "$icon")"
done
# The big sizes are the program icon's pixels as whole squares: shrunk back by
# sampling they give the 32 px icon exactly.
for size in 64 128 256; do
  convert "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.petaricons.Petaricons.png" -sample 32x32 "$E2E_TMP/sampled.png"
  diff=$(compare -metric AE "$E2E_TMP/sampled.png" \
    "$root/usr/share/icons/hicolor/32x32/apps/org.petaricons.Petaricons.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || fail "the ${size}px icon is not a whole-pixel enlargement ($diff pixels differ)"
done
convert -background gray60 "$root"/usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/org.petaricons.Petaricons.png \
  -bordercolor gray60 -border 3 -gravity south +append "$keep/icons.png"
ok "icons at 16 to 256 px"

# --- lintian: no errors; warnings and notes are shown ----------------------------
lintian_out=$(lintian --fail-on error --display-info "$deb" 2>&1) || fail "lintian reports errors:
$lintian_out"
grep -v 'running with root privileges' <<<"$lintian_out" | sed 's/^/lintian: /' || true
ok "lintian: no errors ($(grep -c '^[WIP]:' <<<"$lintian_out" || true) warnings and notes)"

# --- the unpacked game, started through its link from another folder ------------
start_display
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
export SDL_AUDIODRIVER=disk

# Seconds of audio the disk driver has written so far (44.1 kHz, 16-bit stereo).
audio_seconds() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", bytes / 176400 }'; }
# RMS level in dB of the captured audio $1, trimmed by sox's trim arguments.
rms_db() {
  local file=$1
  shift
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$file" -n trim "$@" stats 2>&1 | awk '/^RMS lev dB/ {print $4}'
}

# Starts the unpacked game, confirms a two-player match with P after the title
# has been drawn, and lets it play for 4 seconds. Sets PRESS_AT (seconds of
# audio captured before the key press) and WM_CLASS_SEEN (the window's class).
play_match() {
  local name=$1
  export SDL_DISKAUDIOFILE="$E2E_TMP/$name.raw"
  start_game "$root/usr/games/petaricons"
  WM_CLASS_SEEN=$(xprop -id "$GAME_WINDOW" WM_CLASS)
  sleep 1
  screenshot "$keep/$name-title.png"
  PRESS_AT=$(audio_seconds "$SDL_DISKAUDIOFILE")
  key_down p
  sleep 0.3
  key_up p
  sleep 4
  screenshot "$keep/$name-match.png"
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited: $(cat "$E2E_TMP/game.err")"
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
  cp "$E2E_TMP/game.err" "$keep/$name.err"
}

count_pixels() {
  convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*w*h)]' info:
}

play_match with-tune
wm_class=$WM_CLASS_SEEN
expected_class=$(entry StartupWMClass)
title=$(count_pixels "$keep/with-tune-title.png" 200x16+130+78 'r==1 && g==1 && b==1')
[ "$title" -gt 60 ] || fail "the title is not drawn ($title white pixels)"
bars=$(count_pixels "$keep/with-tune-match.png" 400x17+0+280 'r==1 && g==1 && b==0')
[ "$bars" -ge $((17 * 200)) ] || fail "no match after P: the life bars are missing ($bars yellow pixels)"
ok "the unpacked game draws its title ($title white pixels) and starts a match"
# The shout is over within half a second; the last two seconds are the tune,
# found beside the program although the working folder holds no data1.mid.
tune=$(rms_db "$E2E_TMP/with-tune.raw" -2)
awk -v rms="$tune" 'BEGIN { exit !(rms > -45) }' || fail "no tune in the last 2 s (RMS $tune dB)"
if grep -v "disk i/o audio driver\|Writing to file" "$keep/with-tune.err" | grep -q .; then
  fail "the game complained: $(cat "$keep/with-tune.err")"
fi
ok "the tune plays (RMS $tune dB in the last 2 s)"

# The same with no soundfont, so no tune: what sounds after P is the shout,
# taken from the program's folder through the resolved link.
SDL_SOUNDFONTS=/nonexistent.sf2 SDL_FORCE_SOUNDFONTS=1 play_match shout-only
shout=$(rms_db "$E2E_TMP/shout-only.raw" "$PRESS_AT" 1)
after=$(rms_db "$E2E_TMP/shout-only.raw" -2)
echo "shout from ${PRESS_AT}s: RMS $shout dB; last 2 s without a tune: RMS $after dB"
awk -v rms="$shout" 'BEGIN { exit !(rms > -45) }' || fail "no shout after P (RMS $shout dB)"
awk -v rms="$after" 'BEGIN { exit !(rms < -60 || rms == "-inf") }' || fail "sound without a soundfont (RMS $after dB)"
ok "the shout plays (RMS $shout dB)"

[ "$wm_class" = "WM_CLASS(STRING) = \"$expected_class\", \"$expected_class\"" ] ||
  fail "the window's class ($wm_class) is not the launcher's StartupWMClass ($expected_class)"
ok "the window's class is the launcher's StartupWMClass ($expected_class)"

echo "package_test: $checks checks passed; screenshots in $keep"
