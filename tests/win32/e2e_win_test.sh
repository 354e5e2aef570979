#!/usr/bin/env bash
# The real petaricons.exe under Wine in its own Xvfb: the window's size,
# caption and icon, the title's text, Q moving the cursor, P starting a match,
# the close box ending the game with status 0, and at 192 dots per inch the
# window twice the size with each pixel a crisp 2 x 2 block.
#   e2e_win_test.sh <petaricons.exe> <source folder> <wine prefix> <version>
# With PETARI_SHOTS set to a folder, the screenshots are kept there.
here=$(dirname "$0")
source "$here/../support/e2e-lib.sh"
exe=$1 source_dir=$2 prefix=$3 version=$4

# The program file's version information carries the project's version
# (UTF-16 strings in the resource section).
strings -el "$exe" | grep -qx "$version" || fail "no version $version in the program's version information"

source "$here/wine-session.sh" "$source_dir" "$prefix"
start_display
# The display density Wine gives its programs, in the prefix's registry; the
# default (96) unless a run asks for another.
set_dpi() {
  end_wine_session
  if [ "$1" = 96 ]; then
    "$WINE" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  else
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  fi
  end_wine_session
}
set_dpi 96  # whatever an interrupted run left behind

client_size() {
  xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

start_focused_win_game

shot() {
  import -window "$GAME_WINDOW" "$E2E_TMP/$1.png"
  [ -n "${PETARI_SHOTS:-}" ] && cp "$E2E_TMP/$1.png" "$PETARI_SHOTS/win-$1.png"
  return 0
}
count_pixels() {
  convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*w*h)]' info:
}
# The top of the cursor fighter (ochre pixels left of the menu texts).
cursor_top() {
  shot menu
  convert "$E2E_TMP/menu.png" -crop 65x160+95+150 +repage -fx '(r>0.6 && b<0.5) ? 1 : 0' -trim \
    -format '%[fx:page.y]' info:
}
press() { xdotool keydown "$1" sleep 0.101 keyup "$1"; }

# --- the window -----------------------------------------------------------
size=$(client_size)
[ "$size" = "400x297" ] || fail "client area is $size, not 400x297"
hints=$(xprop -id "$GAME_WINDOW" WM_NORMAL_HINTS)
grep -q "minimum size: 400 by 297" <<<"$hints" && grep -q "maximum size: 400 by 297" <<<"$hints" ||
  fail "the window can be resized: $hints"
caption=$(LC_ALL=C.UTF-8 xprop -id "$GAME_WINDOW" -notype _NET_WM_NAME)
[ "$caption" = '_NET_WM_NAME = "ペタリコンズ"' ] || fail "caption reads: $caption"
xprop -id "$GAME_WINDOW" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "no 32 x 32 icon"

# --- the title screen -------------------------------------------------------
sleep 0.5
shot title
white='r==1 && g==1 && b==1'
title=$(count_pixels "$E2E_TMP/title.png" 200x16+130+78 "$white")
[ "$title" -gt 60 ] || fail "the title line is not drawn ($title white pixels)"
menu=$(count_pixels "$E2E_TMP/title.png" 120x70+155+180 "$white")
[ "$menu" -gt 150 ] || fail "the menu lines are not drawn ($menu white pixels)"
field=$(count_pixels "$E2E_TMP/title.png" 100x60+280+10 "$white || r>0.5")
[ "$field" -eq 0 ] || fail "the field's corner is not the field picture ($field bright pixels)"

# --- Q moves the cursor down the rows -------------------------------------------
# The menu reads Q once a pass (about every 100 ms) while it is held, so a
# hold stretched by a busy machine may move it two rows: any move down counts.
row0=$(cursor_top)
press q
sleep 0.3
row1=$(cursor_top)
moved=$(( (row1 - row0) / 20 ))
{ [ $((row1 - row0)) -eq $((moved * 20)) ] && [ "$moved" -ge 1 ] && [ "$moved" -le 3 ]; } ||
  fail "Q moved the cursor from $row0 to $row1, not down a row"
for _ in $(seq 12); do  # round to row 0 again: the two-player match
  [ "$(cursor_top)" -eq "$row0" ] && break
  press q
  sleep 0.3
done
[ "$(cursor_top)" -eq "$row0" ] || fail "Q never brought the cursor round to the first row"

# --- P starts a two-player match ----------------------------------------------
press p
bars=0
for _ in $(seq 30); do
  sleep 0.2
  shot round
  bars=$(count_pixels "$E2E_TMP/round.png" 400x17+0+280 'r==1 && g==1 && b==0')
  [ "$bars" -ge $((17 * 200)) ] && break
done
[ "$bars" -ge $((17 * 200)) ] || fail "no round began after P ($bars yellow pixels)"
ochre=$(count_pixels "$E2E_TMP/round.png" 400x280+0+0 'r>0.6 && b<0.5')
green=$(count_pixels "$E2E_TMP/round.png" 400x280+0+0 'g>0.6 && r<0.55')
[ "$ochre" -gt 150 ] || fail "player 1 is not on the field ($ochre ochre pixels)"
[ "$green" -gt 150 ] || fail "player 2 is not on the field ($green green pixels)"

# --- the close box ends the game ----------------------------------------------
close_win_game

# --- at 192 dots per inch every pixel is a crisp 2 x 2 block --------------------
set_dpi 192
trap '[ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null; GAME_PID=""; set_dpi 96; cleanup' EXIT
start_focused_win_game
size=$(client_size)
[ "$size" = "800x594" ] || fail "at 192 dpi the client area is $size, not 800x594"
sleep 0.5
shot title-192dpi
convert "$E2E_TMP/title-192dpi.png" -sample 50% "$E2E_TMP/halved.png"
convert "$E2E_TMP/halved.png" -sample 200% "$E2E_TMP/blocks.png"
blur=$(compare -metric AE "$E2E_TMP/title-192dpi.png" "$E2E_TMP/blocks.png" null: 2>&1 || true)
[ "$blur" = 0 ] || fail "at 192 dpi $blur pixels differ from whole 2 x 2 blocks"
same=$(compare -metric AE "$E2E_TMP/halved.png" "$E2E_TMP/title.png" null: 2>&1 || true)
[ "$same" = 0 ] || fail "at 192 dpi the title differs from the one at 96 dpi in $same pixels"
close_win_game

echo "title $title, menu $menu, cursor $row0 -> $row1, bars $bars, ochre $ochre, green $green"
echo "e2e_win_test: 1 passed, 0 failed"
