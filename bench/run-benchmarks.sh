#!/usr/bin/env bash
# Runs every benchmark program of a build folder under a private Xvfb.
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/../tests/e2e/lib.sh"
start_display
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
