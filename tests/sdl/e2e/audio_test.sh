#!/usr/bin/env bash
# The real game under Xvfb with SDL's disk audio driver: choosing a
# two-player match starts the shout and the tune, a strike sounds over the
# tune, and the captured audio is neither silent nor clipped nor broken by
# gaps. Started from another directory, so the sound files must be found
# beside the program.
source "$(dirname "$0")/../../support/e2e-lib.sh"
build=$(cd "$1" && pwd)

start_display
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw"
cd "$E2E_TMP"
start_game "$build/petaricons"

sleep 1
key_down p
sleep 0.3
key_up p
sleep 1
# Held until a duel window takes it: player 1 strikes.
key_down q
sleep 0.3
key_up q
sleep 2.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited: $(cat "$E2E_TMP/game.err")"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""

[ -s "$E2E_TMP/audio.raw" ] || fail "no audio was captured"
# The disk driver names no rate of its own, so the device asks for 48 kHz
# signed 16-bit stereo, which the driver writes as it is.
rate=48000
stats=$(sox -t raw -r $rate -e signed -b 16 -c 2 "$E2E_TMP/audio.raw" -n stats 2>&1)
echo "$stats" | grep -E "Pk lev dB|RMS lev dB|Length s"
peak=$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')
rms=$(echo "$stats" | awk '/^RMS lev dB/ {print $4}')
flat=$(echo "$stats" | awk '/^Flat factor/ {print $3}')
awk -v rms="$rms" 'BEGIN { exit !(rms > -45) }' || fail "the captured audio is silent (RMS $rms dB)"
awk -v peak="$peak" 'BEGIN { exit !(peak < -0.1) }' || fail "the captured audio reaches full scale (peak $peak dB)"
[ "$flat" = "0.00" ] || fail "the captured audio has clipped runs (flat factor $flat)"
# The shout is over within half a second; the last two seconds are the tune.
tune_rms=$(sox -t raw -r $rate -e signed -b 16 -c 2 "$E2E_TMP/audio.raw" -n trim -2 stats 2>&1 |
  awk '/^RMS lev dB/ {print $4}')
echo "Tune RMS dB   $tune_rms (last 2 s)"
awk -v rms="$tune_rms" 'BEGIN { exit !(rms > -45) }' || fail "no tune after the shout (RMS $tune_rms dB)"
# Loudness of every 50 ms of the capture, in dB of full scale (-200 for
# digital silence), with the longest run of all-zero frames reaching into
# it since the first sound.
sox -t raw -r $rate -e signed -b 16 -c 2 "$E2E_TMP/audio.raw" -t dat - |
  awk 'NR > 2 {
         n++; s += $2 * $2 + $3 * $3
         if ($2 != 0 || $3 != 0) { heard = 1; run = 0 }
         else if (heard && ++run > longest) longest = run
         if (n == 2400) {
           level = (s > 0) ? 10 * log(s / (2 * n)) / log(10) : -200
           printf "%.1f %d\n", level, longest
           n = 0; s = 0; longest = 0
         }
       }' >"$E2E_TMP/levels.txt"
# The effects stand 7 dB above the tune's median level (the tune alone:
# from half a second after the shout began): the shout, then the strike, as
# two separate bursts.
start=$(awk '$1 > -45 { print NR; exit }' "$E2E_TMP/levels.txt")
[ -n "$start" ] || fail "no sound at all"
median=$(awk -v from=$((start + 10)) 'NR >= from { print $1 }' "$E2E_TMP/levels.txt" | sort -g |
  awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
bursts=$(awk -v start="$start" -v over="$median" 'NR >= start {
           loud = ($1 > over + 7); if (loud && !was) n++; was = loud }
         END { print n + 0 }' "$E2E_TMP/levels.txt")
# Inside the tune, sound never stops: no window falls silent and no 10 ms
# (480 frames) are digital silence. Loading the soundfont may hold the tune
# back until the shout has ended; such silence, within 1.5 s of the shout,
# comes before the tune, which starts after it.
tune_start=$(awk -v start="$start" '
  NR > start && NR < start + 30 && ($1 <= -45 || $2 >= 480) { lastQuiet = NR }
  END { print (lastQuiet ? lastQuiet + 1 : start) }' "$E2E_TMP/levels.txt")
awk -v start="$tune_start" 'NR > start && ($1 <= -45 || $2 >= 480) {
       printf "%.2f s: level %s dB, %d silent frames\n", (NR - 1) * 0.05, $1, $2; bad = 1 }
     END { exit bad }' "$E2E_TMP/levels.txt" >"$E2E_TMP/gaps.txt" ||
  fail "the tune breaks off: $(cat "$E2E_TMP/gaps.txt")"
at() { awk -v w="$1" 'BEGIN { printf "%.2f s", (w - 1) * 0.05 }'; }
echo "Sound from    $(at "$start"), the tune from $(at "$tune_start") without gaps; tune median $median dB; $bursts bursts above it"
[ "$bursts" -eq 2 ] || fail "expected the shout and the strike as two bursts over the tune, found $bursts"
if grep -v "disk i/o audio driver\|Writing to file" "$E2E_TMP/game.err" | grep -q .; then
  fail "the game complained: $(cat "$E2E_TMP/game.err")"
fi
echo "PASS"
