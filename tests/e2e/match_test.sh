#!/usr/bin/env bash
# A whole match in each of the four kinds, played on the real binary under
# Xvfb: the title, Q moving the cursor, P confirming, rounds with Q held until
# a victory banner, and the title again.
#
# Screens are told apart by the yellow life bars along the bottom (rows 280
# to 296): every frame of a round shows both, the title and the banner show
# none. The banner lasts two seconds; the title waits for P. Which row was
# confirmed is not checked (that would depend on the cursor's artwork): Q is
# held for as many menu passes as rows wanted, which lands there nearly
# always, and every kind of match must end in a banner and the title anyway.
source "$(dirname "$0")/lib.sh"
build=$1

bars_shown() {
  screenshot "$E2E_TMP/shot.png"
  local left right
  left=$(convert "$E2E_TMP/shot.png" -format '%[pixel:p{1,288}]' info:)
  right=$(convert "$E2E_TMP/shot.png" -format '%[pixel:p{398,288}]' info:)
  [ "$left" = "srgb(255,255,0)" ] || [ "$right" = "srgb(255,255,0)" ]
}

# Polls until the bars are shown ($1 = yes) or gone ($1 = no), for at most
# $2 seconds.
wait_for_bars() {
  local want=$1 deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited: $(cat "$E2E_TMP/game.err")"
    if bars_shown; then [ "$want" = yes ] && return 0; else [ "$want" = no ] && return 0; fi
    sleep 0.1
  done
  fail "bars never became '$want' within $2 s ($3)"
}

start_display
start_game "$build/petaricons"
sleep 0.5
bars_shown && fail "the title screen shows life bars"

for row in 0 1 2 3; do
  # A menu pass lasts a little over 100 ms; Q held that long per row moves
  # the cursor that many rows.
  if [ "$row" -gt 0 ]; then
    # One xdotool run, so the hold is not stretched by starting processes.
    xdotool keydown --window "$GAME_WINDOW" q sleep "$(awk -v n="$row" 'BEGIN { print n * 0.101 }')" \
      keyup --window "$GAME_WINDOW" q
    sleep 0.3
  fi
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
