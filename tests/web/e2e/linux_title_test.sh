#!/usr/bin/env bash
# The web build's title frame against the Linux build's, pixel for pixel:
# the Linux game's window is captured under its own Xvfb, then the page's
# first frame is compared with it in the browser (Chromium, or Firefox with
# PETARI_BROWSER=firefox).
# Usage: linux_title_test.sh WEB_BUILD LINUX_BUILD
source "$(dirname "$0")/../../support/e2e-lib.sh"
web_build=$1
linux_build=$2
[ -x "$linux_build/petaricons" ] || fail "no Linux build at $linux_build (make build)"

start_display
start_game "$linux_build/petaricons"
sleep 0.5
screenshot "$E2E_TMP/title.png"
convert "$E2E_TMP/title.png" -depth 8 "rgb:$E2E_TMP/title.rgb" || fail "convert could not read the screenshot"
node "$(dirname "$0")/web_e2e.js" title "$web_build" "$E2E_TMP/title.rgb"
