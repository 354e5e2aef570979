#!/usr/bin/env bash
# Runs make_art into a private folder and compares every picture it writes
# with the one committed under assets/.
#   pictures_match_make_art.sh <make_art> <assets folder>
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$out"
count=0
while IFS= read -r -d '' made; do
  name=${made#"$out"/}
  cmp -s "$made" "$2/$name" || { echo "FAIL: assets/$name differs from what make_art draws (run make assets)" >&2; exit 1; }
  count=$((count + 1))
done < <(find "$out" -type f -print0)
[ "$count" -ge 10 ] || { echo "FAIL: make_art wrote only $count pictures" >&2; exit 1; }
echo "$count pictures match"
