#!/usr/bin/env bash
# Runs one browser test (a command and its arguments) in Debian's Firefox
# ESR, beside a private PipeWire whose default output is a null sink. Firefox
# keeps its Web Audio suspended while there is no output to play to, and
# PipeWire's clients see a sink only when it has a description, as every
# real one has; the sink here gets one.
#
#   firefox_e2e.sh COMMAND [ARGS...]
set -euo pipefail
servers=$(cd "$(dirname "$0")/../../../bench/sdl/sound-servers" && pwd)
SS_LIFETIME=600
source "$servers/servers.sh"
[ -x "${PETARI_FIREFOX:-/usr/bin/firefox-esr}" ] || ss_fail "no Firefox at ${PETARI_FIREFOX:-/usr/bin/firefox-esr} (apt-get install firefox-esr)"

ss_start_pipewire
description=$(timeout 10 pw-cli info bench 2>/dev/null | sed -n 's/.*node.description = "\(.*\)"/\1/p' | head -n1)
[ -n "$description" ] || ss_fail "the null sink has no node.description: $(timeout 10 pw-cli info bench 2>&1 | tail -n 30)"

export PETARI_BROWSER=firefox
status=0
"$@" || status=$?
exit $status
