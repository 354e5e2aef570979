#!/usr/bin/env bash
# An effect started through sndPlaySoundA reaches the sound device sample for
# sample, and a missing effect file sounds nothing, not even the default
# system sound that the test sets up first. Wine's
# sound device here is ALSA's file plugin over a null device, so what the
# program played is written to a file we can compare.
#   effect_test.sh <wine-run.sh> <wine prefix> <play_effect.exe> <source koe.WAV>
set -euo pipefail
wine_run=$1 prefix=$2 player=$3 koe=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$tmp/asound.conf" <<CONF
</usr/share/alsa/alsa.conf>
pcm.!default {
  type file
  slave.pcm "null"
  file "$tmp/captured.wav"
  format "wav"
}
CONF
play() { ALSA_CONFIG_PATH="$tmp/asound.conf" "$wine_run" --prefix "$prefix" "$player" "$@"; }

sox "$koe" -t raw -r 44100 -c 1 -b 16 -e signed "$tmp/want.raw"
# Waits at most 20 s (a slow first start of Wine's sound) for the whole sound.
want_bytes=$(( $(stat -c %s "$tmp/want.raw") + 44 ))
play koe.WAV 20000 "Z:$tmp/captured.wav" "$want_bytes" || fail "play_effect koe.WAV exited with $?"
[ -s "$tmp/captured.wav" ] || fail "nothing reached the sound device"
sox "$tmp/captured.wav" -t raw -r 44100 -c 1 -b 16 -e signed "$tmp/got.raw"
cmp -s -n "$(stat -c %s "$tmp/want.raw")" "$tmp/want.raw" "$tmp/got.raw" ||
  fail "the device did not receive koe.WAV ($(stat -c %s "$tmp/got.raw") bytes captured, $(stat -c %s "$tmp/want.raw") expected)"
echo "koe.WAV reached the device: $(stat -c %s "$tmp/want.raw") bytes, identical"

# The prefix is given a default system sound, the one a missing file falls
# back to without SND_NODEFAULT, so the silence below means something.
# Windows takes it from the ".Default" event's sound; Wine's winmm from the
# "Default" of win.ini's [Sounds], which is kept in "Control Panel\Sounds".
# All of them are set, and removed again at the end.
default_sound="Z:${koe//\//\\}"
sound_key='HKCU\AppEvents\Schemes\Apps\.Default'
ini_key='HKCU\Control Panel\Sounds'
reg() { "$wine_run" --prefix "$prefix" reg "$@" >/dev/null; }
trap 'for e in .Default SystemDefault; do reg delete "$sound_key\\$e" /f 2>/dev/null; done
      reg delete "$ini_key" /v Default /f 2>/dev/null; rm -rf "$tmp"' EXIT
for event in .Default SystemDefault; do
  reg add "$sound_key\\$event\\.Current" /ve /d "$default_sound" /f ||
    fail "cannot set the default sound $event in the Wine registry"
done
reg add "$ini_key" /v Default /d "$default_sound" /f || fail "cannot set win.ini's default sound in the Wine registry"
peak() { sox "$tmp/captured.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }

# Asked for without SND_NODEFAULT, a missing file does sound the default.
rm -f "$tmp/captured.wav"
play --allow-default missing.WAV 20000 "Z:$tmp/captured.wav" "$want_bytes" ||
  fail "play_effect --allow-default missing.WAV exited with $?"
[ -s "$tmp/captured.wav" ] && [ "$(peak)" != "0.000000" ] ||
  fail "the default sound set for the test was not heard: the check below would prove nothing"
echo "missing.WAV with the default allowed: the default sound"

# The game's way: silence, listened to for as long as the default took.
rm -f "$tmp/captured.wav"
play missing.WAV 3000 "Z:$tmp/captured.wav" "$want_bytes" || fail "play_effect missing.WAV exited with $?"
if [ -s "$tmp/captured.wav" ]; then
  [ "$(peak)" = "0.000000" ] || fail "a missing effect file sounded something (peak $(peak))"
fi
echo "missing.WAV: silence"
