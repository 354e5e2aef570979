#!/usr/bin/env bash
# Checks the Windows ZIP: exactly the game, its three sound files, the
# licence and the read-me in one folder, and a petaricons.exe that needs no
# DLL beyond those every Windows has.
#   tools/check-windows-zip.sh dist/petaricons-<version>-windows-x64.zip
set -euo pipefail
zip=$1
folder=$(basename "$zip" .zip)
fail() { echo "FAIL: $*" >&2; exit 1; }

expected=$(printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/README.txt" "$folder/data1.mid" \
  "$folder/don.WAV" "$folder/koe.WAV" "$folder/petaricons.exe" | sort)
actual=$(unzip -Z1 "$zip" | sort)
[ "$actual" = "$expected" ] || fail "the ZIP holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" "$folder/petaricons.exe" -d "$tmp"
dlls=$(x86_64-w64-mingw32-objdump -p "$tmp/$folder/petaricons.exe" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
# Every Windows program imports something: an empty list means objdump read nothing.
[ -n "$dlls" ] || fail "objdump lists no DLL that petaricons.exe imports"
for dll in $dlls; do
  case "$dll" in
    kernel32.dll|user32.dll|gdi32.dll|winmm.dll|msvcrt.dll|shell32.dll|advapi32.dll|ole32.dll|winhttp.dll|bcrypt.dll) ;;
    *) fail "petaricons.exe needs $dll, which is not part of Windows" ;;
  esac
done
echo "$zip: $(unzip -Z1 "$zip" | grep -vc '/$') files; petaricons.exe needs only" $dlls
