#!/usr/bin/env bash
# The real game under Xvfb with SDL's disk audio driver: choosing a
# two-player match starts the shout and the tune, and the captured audio is
# neither silent nor clipped. Started from another directory, so the sound
# files must be found beside the program.
source "$(dirname "$0")/lib.sh"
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
sleep 4
kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited: $(cat "$E2E_TMP/game.err")"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""

[ -s "$E2E_TMP/audio.raw" ] || fail "no audio was captured"
# Mix_OpenAudio asks for 44.1 kHz signed 16-bit stereo, which the disk driver gives as it is.
stats=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_TMP/audio.raw" -n stats 2>&1)
echo "$stats" | grep -E "Pk lev dB|RMS lev dB|Length s"
peak=$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')
rms=$(echo "$stats" | awk '/^RMS lev dB/ {print $4}')
flat=$(echo "$stats" | awk '/^Flat factor/ {print $3}')
awk -v rms="$rms" 'BEGIN { exit !(rms > -45) }' || fail "the captured audio is silent (RMS $rms dB)"
awk -v peak="$peak" 'BEGIN { exit !(peak < -0.1) }' || fail "the captured audio reaches full scale (peak $peak dB)"
[ "$flat" = "0.00" ] || fail "the captured audio has clipped runs (flat factor $flat)"
# The shout is over within half a second; the last two seconds are the tune.
tune_rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$E2E_TMP/audio.raw" -n trim -2 stats 2>&1 |
  awk '/^RMS lev dB/ {print $4}')
echo "Tune RMS dB   $tune_rms (last 2 s)"
awk -v rms="$tune_rms" 'BEGIN { exit !(rms > -45) }' || fail "no tune after the shout (RMS $tune_rms dB)"
if grep -v "disk i/o audio driver\|Writing to file" "$E2E_TMP/game.err" | grep -q .; then
  fail "the game complained: $(cat "$E2E_TMP/game.err")"
fi
echo "PASS"
