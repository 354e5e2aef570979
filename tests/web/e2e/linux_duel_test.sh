#!/usr/bin/env bash
# The Linux game against a page: a whole match through the real duel server,
# the Linux game on its own Xvfb.
# Usage: linux_duel_test.sh WEB_BUILD LINUX_BUILD SCREENSHOT_FOLDER
source "$(dirname "$0")/../../support/e2e-lib.sh"
web_build=$1
linux_build=$2
[ -x "$linux_build/petaricons" ] || fail "no Linux build at $linux_build (make build)"
start_display
PETARI_LINUX_GAME="$linux_build/petaricons" node "$(dirname "$0")/duel_e2e.js" linux "$web_build" \
  "$linux_build/server/petaricons-server" "$3"
