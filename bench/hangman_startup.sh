#!/usr/bin/env bash
# Start-up time of hangman on the sample data, from launch until its main
# window is mapped, against a minimal Qt program that opens one window. Both
# run under one private Xvfb in the same run, alternately, several times; the
# ratio of the medians is printed. Goal: at most 1.5.
#
# Usage: bench/hangman_startup.sh [repetitions] [bin-dir]
#   bin-dir holds the built hangman (default build/release/bin, built if missing).
#   TARROW_SAMPLE and TARROW_CONFIG name other sample and configuration folders.
# Needs: xvfb, xdotool, g++, pkg-config, qt6-base-dev.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reps="${1:-10}"
bindir="${2:-$root/build/release/bin}"
sample="${TARROW_SAMPLE:-$root/build/sample}"
config="${TARROW_CONFIG:-$root/build/config}"
work="$root/build/bench-startup"
mkdir -p "$work"

if [ ! -x "$bindir/hangman" ]; then
  echo "Building hangman in build/release ..."
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_TESTS=OFF >/dev/null
  cmake --build "$root/build/release" --target hangman >/dev/null
  bindir="$root/build/release/bin"
fi
if [ ! -e "$sample/French.mdb" ]; then
  if [ -x "$root/tools/prepare-sample.sh" ]; then
    "$root/tools/prepare-sample.sh" "$bindir" "$sample" "$config"
  else
    echo "No sample data in $sample (tools/prepare-sample.sh prepares it)." >&2
    exit 1
  fi
fi

minimal="$work/minimal_window"
if [ ! -x "$minimal" ] || [ "$root/bench/minimal_window.cpp" -nt "$minimal" ]; then
  # shellcheck disable=SC2046
  g++ -std=c++17 -O2 -fPIC "$root/bench/minimal_window.cpp" -o "$minimal" $(pkg-config --cflags --libs Qt6Widgets)
fi

# A private display: the first free number from 90 up.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$config"
for _ in $(seq 1 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.05
done

# Milliseconds from launching $1 (in folder $2) until a visible window named
# exactly $3 exists. xdotool's own --sync polls only twice a second, so poll here.
time_to_window() {
  local program="$1" folder="$2" name="$3" start end
  start=$(date +%s%N)
  (cd "$folder" && exec "$program" >/dev/null 2>&1) &
  app_pid=$!
  local tries=0
  until xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 6000 ] || ! kill -0 "$app_pid" 2>/dev/null; then
      echo "$program: no window \"$name\"" >&2
      kill "$app_pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.002
  done
  end=$(date +%s%N)
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up of each, so that both find the libraries in the page cache.
time_to_window "$minimal" "$work" "Minimal window" >/dev/null
time_to_window "$bindir/hangman" "$sample" "Hangman" >/dev/null

hangman_times=()
minimal_times=()
for _ in $(seq 1 "$reps"); do
  minimal_times+=("$(time_to_window "$minimal" "$work" "Minimal window")")
  hangman_times+=("$(time_to_window "$bindir/hangman" "$sample" "Hangman")")
done

m_min=$(printf '%s\n' "${minimal_times[@]}" | median)
m_hang=$(printf '%s\n' "${hangman_times[@]}" | median)
echo "minimal window (ms): ${minimal_times[*]}  median $m_min"
echo "hangman        (ms): ${hangman_times[*]}  median $m_hang"
awk -v h="$m_hang" -v m="$m_min" 'BEGIN { r = h / m; printf "ratio hangman/minimal: %.2f (goal <= 1.5): %s\n", r, (r <= 1.5 ? "met" : "NOT met") }'
