#!/usr/bin/env bash
# Start-up time of the games on the sample data, from launch until the game's
# main window is mapped, against a minimal Qt program that opens one window.
# All run under one private Xvfb in the same run, in turn, several times; the
# ratio of the medians is printed for each game. Goal: at most 1.5.
#
# Usage: bench/startup.sh [-n repetitions] [-b bin-dir] [program...]
#   program: hangman, wordweave, search or anagram; by default every one of
#            them that is built in bin-dir. A program not built is skipped.
#   bin-dir: where the games are built, absolute or relative to the current
#            folder (default build/release/bin, built if none is there).
#   TARROW_SAMPLE and TARROW_CONFIG name other sample and configuration folders.
# Needs: xvfb, xdotool, g++, pkg-config, qt6-base-dev.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reps=10
bindir=""
while getopts "n:b:" opt; do
  case "$opt" in
    n) reps="$OPTARG" ;;
    b) bindir="$OPTARG" ;;
    *) echo "usage: $0 [-n repetitions] [-b bin-dir] [program...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case "$reps" in ''|*[!0-9]*|0) echo "$0: repetitions must be a positive number, not \"$reps\"" >&2; exit 2 ;; esac
sample="${TARROW_SAMPLE:-$root/build/sample}"
config="${TARROW_CONFIG:-$root/build/config}"
work="$root/build/bench-startup"
mkdir -p "$work"

# The title of each game's main window (its splash window has another).
declare -A title=([hangman]="Hangman" [wordweave]="WORD-WEAVE" [search]="WORD SEARCH" [anagram]="ANAGRAMS")
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(hangman wordweave search anagram)
for prog in "${wanted[@]}"; do
  if [ -z "${title[$prog]:-}" ]; then
    echo "$0: \"$prog\" is not one of the games: ${!title[*]}" >&2
    exit 2
  fi
done

built() { for prog in "${wanted[@]}"; do [ -x "$1/$prog" ] && return 0; done; return 1; }
if [ -z "$bindir" ]; then
  bindir="$root/build/release/bin"
  if ! built "$bindir"; then
    echo "Building the games in build/release ..."
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_TESTS=OFF >/dev/null
    cmake --build "$root/build/release" >/dev/null
  fi
fi
# Absolute, since the programs are started from other folders.
if ! absolute="$(cd "$bindir" 2>/dev/null && pwd)"; then
  echo "$0: no folder \"$bindir\"" >&2
  exit 1
fi
bindir="$absolute"
programs=()
for prog in "${wanted[@]}"; do
  if [ -x "$bindir/$prog" ]; then
    programs+=("$prog")
  else
    echo "$prog is not built in $bindir; skipped"
  fi
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "$0: none of ${wanted[*]} is built in $bindir" >&2
  exit 1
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

# A private display, on a number Xvfb picks and locks itself, so that runs at
# the same time never share one.
: >"$work/display.$$"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display.$$" >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
display=""
for _ in $(seq 1 100); do
  display="$(cat "$work/display.$$")"
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
rm -f "$work/display.$$"
if [ -z "$display" ]; then
  echo "$0: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$config"
for _ in $(seq 1 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.05
done

# Milliseconds from launching $1 (in folder $2) until a visible window named
# exactly $3 exists; the program's output goes to build/bench-startup/.
# xdotool's own --sync polls only twice a second, so poll here. A program that
# ends before its window shows is started again, twice at most: on a busy
# machine the X server now and then turns a new client away while it is polled.
time_to_window() {
  local program="$1" folder="$2" name="$3" start end attempt tries found
  local log="$work/${program##*/}.log"
  for attempt in 1 2 3; do
    start=$(date +%s%N)
    (cd "$folder" && exec "$program" >"$log" 2>&1) &
    app_pid=$!
    found=0
    for ((tries = 0; tries <= 6000; tries++)); do
      if xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1; then
        found=1
        break
      fi
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.002
    done
    end=$(date +%s%N)
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    if [ "$found" = 1 ]; then
      echo $(((end - start) / 1000000))
      return 0
    fi
    echo "$program: no window \"$name\" (start $attempt of 3); its last words:" >&2
    tail -n 3 "$log" >&2
    [ "$tries" -le 6000 ] || return 1 # it hangs: no second try
  done
  return 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up of each, so that all find the libraries in the page cache.
time_to_window "$minimal" "$work" "Minimal window" >/dev/null
for prog in "${programs[@]}"; do
  time_to_window "$bindir/$prog" "$sample" "${title[$prog]}" >/dev/null
done

declare -A times=()
minimal_times=()
for _ in $(seq 1 "$reps"); do
  minimal_times+=("$(time_to_window "$minimal" "$work" "Minimal window")")
  for prog in "${programs[@]}"; do
    times[$prog]+="$(time_to_window "$bindir/$prog" "$sample" "${title[$prog]}") "
  done
done

m_min=$(printf '%s\n' "${minimal_times[@]}" | median)
printf '%-14s (ms): %s  median %s\n' "minimal window" "${minimal_times[*]}" "$m_min"
for prog in "${programs[@]}"; do
  # shellcheck disable=SC2086 # a list of numbers
  m=$(printf '%s\n' ${times[$prog]} | median)
  printf '%-14s (ms): %s median %s\n' "$prog" "${times[$prog]}" "$m"
  awk -v p="$prog" -v h="$m" -v m="$m_min" \
    'BEGIN { r = h / m; printf "ratio %s/minimal: %.2f (goal <= 1.5): %s\n", p, r, (r <= 1.5 ? "met" : "NOT met") }'
done
