#!/usr/bin/env bash
# A whole match in each of the four kinds, played on the real binary under
# Xvfb: the title, Q moving the cursor, P confirming, rounds with Q held until
# a victory banner, and the title again.
#
# Screens are told apart by the yellow life bars along the bottom (rows 280
# to 296): every frame of a round shows both, the title and the banner show
# none. The banner lasts two seconds; the title waits for P. The menu row is
# read from the height of the cursor fighter (its cell moves 20 px a row),
# and Q is held a menu pass at a time until it stands on the row wanted.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$1

# The top of the cursor fighter (ochre pixels left of the menu texts), in
# pixels from y 150.
cursor_top() {
  screenshot "$E2E_TMP/menu.png"
  convert "$E2E_TMP/menu.png" -crop 65x160+95+150 +repage -fx '(r>0.6 && b<0.5) ? 1 : 0' -trim \
    -format '%[fx:page.y]' info:
}

# Holds Q for one menu pass at a time until the cursor is on row $1.
move_cursor_to() {
  local want=$1 row
  for _ in $(seq 12); do
    row=$(( ($(cursor_top) - ROW0_TOP + 10) / 20 ))
    [ "$row" -eq "$want" ] && return 0
    # One xdotool run, so the hold is not stretched by starting processes.
    xdotool keydown --window "$GAME_WINDOW" q sleep 0.101 keyup --window "$GAME_WINDOW" q
    sleep 0.25
  done
  fail "the cursor never reached row $want (it is on row $row)"
}

start_display
start_game "$build/petaricons"
sleep 0.5
bars_shown && fail "the title screen shows life bars"
ROW0_TOP=$(cursor_top)  # every visit to the menu starts on row 0

for row in 0 1 2 3; do
  [ "$(cursor_top)" -eq "$ROW0_TOP" ] || fail "the menu did not start on row 0"
  move_cursor_to "$row"
  key_down p
  wait_for_bars yes 5 "match on row $row starting"
  key_up p

  key_down q
  wait_for_bars no 60 "match on row $row ending with a banner"
  key_up q

  # The banner goes after two seconds and the title stays until P.
  sleep 2.6
  bars_shown && fail "a round followed the banner of row $row without a choice"
done

# The title is back for good: P starts another match.
key_down p
wait_for_bars yes 5 "a match after the last banner"
key_up p
echo "PASS"
