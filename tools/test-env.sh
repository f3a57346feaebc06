# Sourced by test.sh before ctest: gives the tests a sound server of their own,
# a PulseAudio daemon with a null sink in a private temporary folder (short,
# for its socket's name, and its own for each run), and stops it and removes
# the folder when test.sh exits. Without pulseaudio the sound tests that need
# a server are skipped, or fail when CI is set. A second null sink,
# tarrow_slow, is left idle: it renders seconds ahead, so a stream on it
# drains slowly, as on some machines' outputs.

tarrow_pulse_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarrow-pulse.XXXXXX")"
tarrow_pulse_pid=""
tarrow_pulse_keeper=""
mkdir -p "$tarrow_pulse_dir/runtime" "$tarrow_pulse_dir/state" "$tarrow_pulse_dir/home"
chmod 700 "$tarrow_pulse_dir/runtime"

# Clients talk only to our socket, never start a daemon of their own and keep
# their cookie here, so nothing lands in the user's home.
printf 'autospawn = no\n' >"$tarrow_pulse_dir/client.conf"
export PULSE_CLIENTCONFIG="$tarrow_pulse_dir/client.conf"
export PULSE_COOKIE="$tarrow_pulse_dir/cookie"
export PULSE_SERVER="unix:$tarrow_pulse_dir/native"

tarrow_stop_pulse() {
  if [ -n "$tarrow_pulse_keeper" ]; then
    kill "$tarrow_pulse_keeper" 2>/dev/null || true
    wait "$tarrow_pulse_keeper" 2>/dev/null || true
    tarrow_pulse_keeper=""
  fi
  if [ -n "$tarrow_pulse_pid" ]; then
    kill "$tarrow_pulse_pid" 2>/dev/null || true
    wait "$tarrow_pulse_pid" 2>/dev/null || true
    tarrow_pulse_pid=""
  fi
  rm -rf "$tarrow_pulse_dir"
}

if command -v pulseaudio >/dev/null 2>&1; then
  HOME="$tarrow_pulse_dir/home" XDG_CONFIG_HOME="$tarrow_pulse_dir/home" \
  XDG_RUNTIME_DIR="$tarrow_pulse_dir/runtime" PULSE_RUNTIME_PATH="$tarrow_pulse_dir/runtime" \
  PULSE_STATE_PATH="$tarrow_pulse_dir/state" \
    pulseaudio --daemonize=no --system=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
      --disable-shm=yes -n \
      -L "module-native-protocol-unix auth-anonymous=1 socket=$tarrow_pulse_dir/native" \
      -L "module-null-sink sink_name=tarrow_null" \
      -L "module-null-sink sink_name=tarrow_slow" \
      -L "module-always-sink" \
      >"$tarrow_pulse_dir/daemon.log" 2>&1 &
  tarrow_pulse_pid=$!
  # Ready when the socket answers; give up after five seconds.
  for _ in $(seq 50); do
    if command -v pactl >/dev/null 2>&1 && pactl info >/dev/null 2>&1; then
      break
    fi
    [ -S "$tarrow_pulse_dir/native" ] && ! command -v pactl >/dev/null 2>&1 && break
    kill -0 "$tarrow_pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$tarrow_pulse_pid" 2>/dev/null; then
    command -v pactl >/dev/null 2>&1 && pactl set-default-sink tarrow_null >/dev/null 2>&1 || true
    # Left alone, the null sink renders 2 s ahead, so a new stream waits up to
    # 2 s before it is heard and its drain ends that much late. A client that
    # plays silence at a short latency all along keeps it running the way a
    # sound card does; wait until the sink's latency has come down to it.
    if command -v pacat >/dev/null 2>&1; then
      pacat --playback --raw --format=s16le --rate=8000 --channels=1 --latency-msec=20 \
        --stream-name=tarrow-keepalive </dev/zero >/dev/null 2>&1 &
      tarrow_pulse_keeper=$!
      for _ in $(seq 30); do
        tarrow_pulse_latency="$(pactl list sinks 2>/dev/null | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)"
        [ -n "$tarrow_pulse_latency" ] && [ "$tarrow_pulse_latency" -lt 200000 ] && break
        sleep 0.1
      done
    fi
    echo "test-env: PulseAudio with a null sink is running (pid $tarrow_pulse_pid)"
  else
    echo "test-env: PulseAudio did not start; sound tests run without a server:"
    tail -n 3 "$tarrow_pulse_dir/daemon.log" 2>/dev/null || true
    tarrow_pulse_pid=""
  fi
else
  echo "test-env: pulseaudio is not installed; sound tests run without a server"
fi

# Keep whatever EXIT trap test.sh already has.
tarrow_prev_exit_trap="$(trap -p EXIT | sed -e "s/^trap -- '//" -e "s/' EXIT\$//")"
trap 'tarrow_stop_pulse; '"$tarrow_prev_exit_trap" EXIT
