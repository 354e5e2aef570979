# Starts the duel server for a test or a benchmark. Source it; then
#   start_duel_server PROGRAM ROOT FILES
# runs PROGRAM on a free port of 127.0.0.1 serving the folder ROOT (its
# output in FILES.out and FILES.err) and waits for it to say where: sets
# SERVER_PID and port, or ends the script with a FAIL line. Then
#   metric NAME
# prints that figure of the server's /metrics.
start_duel_server() {
  "$1" --listen 127.0.0.1:0 --root "$2" >"$3.out" 2>"$3.err" &
  SERVER_PID=$!
  port=""
  for _ in $(seq 50); do
    port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$3.out")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the duel server did not start: $(cat "$3.err")" >&2
  exit 1
}

metric() {  # name: its value in the server's /metrics
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
  awk -v name="$1" '$1 == name { print $2 }' <&3
  exec 3<&-
}
