# Sourced by the end-to-end tests and the Wine runner: a private Xvfb.
#
# start_free_xvfb LOG starts Xvfb (a 1024x768 screen, or XVFB_SCREEN) on a
# free display number, exports DISPLAY and sets XVFB_PID; it returns 1
# (XVFB_PID empty, the server's output in LOG) when no display could be started. The number is picked at random from a
# wide range rather than the lowest free one, so a display that another run
# is still tearing down is not taken over. With -noreset the server does not
# reset when its last client (the readiness probe) disconnects, which would
# refuse the game's connection meanwhile.
start_free_xvfb() {
  local log=$1 n attempt
  for attempt in $(seq 20); do
    n=$((200 + RANDOM % 700))
    { [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; } && continue
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset >"$log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  return 1
}
