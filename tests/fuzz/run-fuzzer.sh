#!/usr/bin/env bash
# Runs one libFuzzer target for a while, niced, from its saved inputs:
#   run-fuzzer.sh <fuzzer> <corpus folder> <seconds> <findings folder>
# New inputs go to a private folder, not into the source tree; a crash is
# written to the findings folder, ready to be added to the corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$(realpath "$1") corpus=$(realpath "$2") seconds=$3
mkdir -p "$4"
findings=$(realpath "$4")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new" "$work/run"
cd "$work/run"  # an empty working directory: no sound file lies there
export SDL_AUDIODRIVER=dummy
export TMPDIR=$work  # the targets' own folders go too, even after a crash
export LSAN_OPTIONS=suppressions=$here/../lsan.supp:print_suppressions=0
set +e
nice -n 10 "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" "$work/new" "$corpus" 2>&1 |
  grep --line-buffered -v -E '^#[0-9]+\s+(NEW|REDUCE)|^fluidsynth: |^petaricons: '
exit "${PIPESTATUS[0]}"
