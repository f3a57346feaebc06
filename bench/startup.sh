#!/usr/bin/env bash
# Start-up time of the five programs on the sample data, from launch until
# the X server maps the program's main window, against two yardsticks built
# in the same run: a bare Qt window, and the same window with one bold label
# (its first font look-up, which every game window makes too). The map is
# taken from the server's own events (bench/mapwait), under one private Xvfb
# that does not reset between clients. Runs are interleaved; the medians and
# both ratios are printed. Goal: every program at most 1.3 x the bare window
# with one label.
#
# Usage: bench/startup.sh [-n repetitions] [-B build-dir] [program...]
#   program: games, hangman, wordweave, search or anagram; by default all.
#   build-dir: a Release build with TARROW_BENCH=ON (default build/bench,
#            configured if missing); the programs and yardsticks are built
#            there first.
#   TARROW_SAMPLE and TARROW_CONFIG name other sample and configuration folders.
# Needs: tools/deps.sh bench (xvfb, libxcb1-dev, libbenchmark-dev).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reps=15
build="$root/build/bench"
while getopts "n:B:" opt; do
  case "$opt" in
    n) reps="$OPTARG" ;;
    B) build="$OPTARG" ;;
    *) echo "usage: $0 [-n repetitions] [-B build-dir] [program...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case "$reps" in ''|*[!0-9]*|0) echo "$0: repetitions must be a positive number, not \"$reps\"" >&2; exit 2 ;; esac
sample="${TARROW_SAMPLE:-$root/build/sample}"
config="${TARROW_CONFIG:-$root/build/config}"
work="$root/build/bench-startup"
mkdir -p "$work"

# The title of each program's main window (a splash window has another).
declare -A title=([games]="Tarrow Word Games" [hangman]="Hangman" [wordweave]="WORD-WEAVE"
                  [search]="WORD SEARCH" [anagram]="ANAGRAMS")
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(games hangman wordweave search anagram)
for prog in "${wanted[@]}"; do
  if [ -z "${title[$prog]:-}" ]; then
    echo "$0: \"$prog\" is not one of the programs: ${!title[*]}" >&2
    exit 2
  fi
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARROW_TESTS=OFF -DTARROW_BENCH=ON >/dev/null
fi
echo "Building ${wanted[*]} and the yardsticks in $build ..."
cmake --build "$build" --target "${wanted[@]}" bare_window bare_label mapwait mkdict speak >/dev/null
bindir="$(cd "$build/bin" && pwd)"

if [ ! -e "$sample/French.mdb" ]; then
  "$root/tools/prepare-sample.sh" "$bindir" "$sample" "$config"
fi

# A private display, on a number Xvfb picks and locks itself; -noreset keeps
# the server as it is when a client leaves, as a desktop's server stays.
: >"$work/display.$$"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display.$$" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true' EXIT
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
# No sound server, as on a machine without sound: a start-up sound is skipped
# at once rather than played for its length.
export PULSE_SERVER="unix:$work/no-sound-server"

# Milliseconds until the window named $3 of program $1 (run in folder $2)
# maps. A start that fails is tried twice more: on a busy machine the server
# now and then turns a new client away.
time_to_window() {
  local program="$1" folder="$2" name="$3" attempt
  for attempt in 1 2 3; do
    if "$bindir/mapwait" "$name" "$folder" "$program" 2>>"$work/mapwait.log"; then
      return 0
    fi
    echo "$program: no window \"$name\" (start $attempt of 3); see $work/mapwait.log" >&2
  done
  return 1
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=(bare bare+label "${wanted[@]}")
declare -A path=([bare]="$bindir/bare_window" [bare+label]="$bindir/bare_label")
declare -A folder=([bare]="$work" [bare+label]="$work")
title[bare]="Minimal window"
title[bare+label]="Minimal window"
for prog in "${wanted[@]}"; do
  path[$prog]="$bindir/$prog"
  folder[$prog]="$sample"
done

# One warm-up of each, so that all find their libraries in the page cache.
for n in "${names[@]}"; do
  time_to_window "${path[$n]}" "${folder[$n]}" "${title[$n]}" >/dev/null
done
declare -A times=()
for _ in $(seq 1 "$reps"); do
  for n in "${names[@]}"; do
    times[$n]+="$(time_to_window "${path[$n]}" "${folder[$n]}" "${title[$n]}") "
  done
done

declare -A med=()
for n in "${names[@]}"; do
  # shellcheck disable=SC2086 # a list of numbers
  med[$n]=$(printf '%s\n' ${times[$n]} | median)
done
printf '%-11s %9s %9s %13s\n' program "median ms" "vs bare" "vs bare+label"
for n in "${names[@]}"; do
  awk -v n="$n" -v m="${med[$n]}" -v b="${med[bare]}" -v l="${med[bare+label]}" 'BEGIN {
    goal = ""
    if (n != "bare" && n != "bare+label") goal = (m / l <= 1.3 ? "  met (goal <= 1.3)" : "  NOT met (goal <= 1.3)")
    printf "%-11s %9.1f %9.2f %13.2f%s\n", n, m, m / b, m / l, goal }'
done
echo "(each of $reps interleaved runs, in ms: see $work/times.txt)"
for n in "${names[@]}"; do echo "$n: ${times[$n]}"; done >"$work/times.txt"
