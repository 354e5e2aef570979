# Starts sound servers for the probe in a private runtime folder: a session
# D-Bus, then either PipeWire with WirePlumber and pipewire-pulse, or
# PulseAudio, each with a null sink named "bench" at 48 kHz as the default
# output. Every process runs under `timeout`, is started and ended by its
# own process id, and everything goes on any exit (an EXIT trap). Source
# this file; it sets up the folder and the environment at once.

SS_DIR=$(mktemp -d)
SS_LIFETIME=${SS_LIFETIME:-900}  # seconds any one server may live
SS_PIDS=()

ss_fail() { echo "FAIL: $*" >&2; exit 1; }

ss_stop_all() {
  local i
  for ((i = ${#SS_PIDS[@]} - 1; i >= 0; i--)); do kill "${SS_PIDS[i]}" 2>/dev/null || true; done
  for pid in "${SS_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SS_PIDS=()
}
ss_cleanup() { ss_stop_all; rm -rf "$SS_DIR"; }
trap ss_cleanup EXIT
trap 'exit 130' INT TERM

for tool in dbus-daemon pipewire wireplumber pipewire-pulse pulseaudio pactl pw-profiler timeout; do
  command -v "$tool" >/dev/null || ss_fail "$tool is missing (install dbus, pipewire, pipewire-pulse, wireplumber, pulseaudio, pulseaudio-utils)"
done

# Only our servers: a private runtime folder and home, no autospawned daemon.
export XDG_RUNTIME_DIR=$SS_DIR HOME=$SS_DIR
export PULSE_RUNTIME_PATH=$SS_DIR/pulse PULSE_SERVER=unix:$SS_DIR/pulse/native
export PULSE_CLIENTCONFIG=$SS_DIR/client.conf
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$SS_DIR/bus
unset PIPEWIRE_REMOTE PULSE_PROP PULSE_LATENCY_MSEC PIPEWIRE_LATENCY SDL_AUDIODRIVER
mkdir -p "$SS_DIR/pulse"

# Runs a server in the background under timeout, logging to $SS_DIR/<name>.log.
ss_spawn() {
  local name=$1; shift
  timeout "$SS_LIFETIME" "$@" >>"$SS_DIR/$name.log" 2>&1 &
  SS_PIDS+=($!)
}

# Waits up to $2 tenths of a second for the command $1 to succeed.
ss_wait_for() {
  local i
  for ((i = 0; i < $2; i++)); do eval "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

ss_start_dbus() {
  ss_spawn dbus dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
  ss_wait_for "[ -S '$SS_DIR/bus' ]" 50 || ss_fail "the session D-Bus did not start: $(cat "$SS_DIR/dbus.log")"
}

ss_wait_for_pulse() {
  ss_wait_for "timeout 2 pactl info" 100 || ss_fail "no sound server answers at $PULSE_SERVER: $(tail -n 20 "$SS_DIR"/*.log)"
}

# PipeWire's null sink is made through pipewire-pulse, which turns
# module-null-sink into a support.null-audio-sink node. At info level
# pipewire-pulse logs each underflow it tells a client of, and PipeWire
# each node late for its cycle.
ss_start_pipewire() {
  ss_start_dbus
  ss_start_pipewire_servers
}

# PipeWire, WirePlumber and pipewire-pulse with the null sink, on a session
# D-Bus already running.
ss_start_pipewire_servers() {
  PIPEWIRE_DEBUG=3 ss_spawn pipewire pipewire
  ss_wait_for "[ -S '$SS_DIR/pipewire-0' ]" 50 || ss_fail "PipeWire did not start: $(cat "$SS_DIR/pipewire.log")"
  ss_spawn wireplumber wireplumber
  PIPEWIRE_DEBUG=3 ss_spawn pipewire-pulse pipewire-pulse
  ss_wait_for_pulse
  timeout 10 pactl load-module module-null-sink sink_name=bench rate=48000 channels=2 >/dev/null \
    || ss_fail "pipewire-pulse made no null sink"
  ss_wait_for "timeout 2 pactl set-default-sink bench" 50 || ss_fail "the null sink never appeared"
  SS_SERVER_LOGS=("$SS_DIR/pipewire.log" "$SS_DIR/pipewire-pulse.log")
  SS_UNDERRUN_PATTERN='UNDERFLOW|XRun|too slow'
}

# PulseAudio as root wants no system mode. It logs at debug level a stream
# found empty when the sink needs it ("Implicit underrun"), and one that
# runs dry between writes ("Underrun on").
ss_start_pulseaudio() {
  ss_start_dbus
  ss_spawn pulseaudio pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --system=no --log-level=debug --log-target=stderr \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$SS_DIR/pulse/native" \
    -L "module-null-sink sink_name=bench rate=48000 channels=2"
  ss_wait_for_pulse
  timeout 10 pactl set-default-sink bench || ss_fail "PulseAudio has no null sink"
  SS_SERVER_LOGS=("$SS_DIR/pulseaudio.log")
  SS_UNDERRUN_PATTERN='Underrun on|Implicit underrun'
}
