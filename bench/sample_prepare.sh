#!/usr/bin/env bash
# Preparing the sample data from nothing (tools/prepare-sample.sh into an empty
# folder: dictionaries, settings, effect sounds and every recording) against
# the least it could take: one espeak-ng process speaking all the recordings'
# texts, read from standard input, into one wave file. Both are timed in the
# same run, in turn, several times; the ratios of the medians of wall time
# and of CPU time (user + system, every process of the run) are printed with
# the count of recordings made. Goal: at most 5 in wall time.
#
# Usage: bench/sample_prepare.sh [repetitions] [bin-dir]
#   bin-dir holds the built mkdict and speak, absolute or relative to the
#   current folder (default build/release/bin, built if missing).
# Needs: espeak-ng, sox.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reps="${1:-3}"
case "$reps" in ''|*[!0-9]*|0) echo "$0: repetitions must be a positive number, not \"$reps\"" >&2; exit 2 ;; esac
bindir="${2:-$root/build/release/bin}"
if ! command -v espeak-ng >/dev/null 2>&1; then
  echo "$0: espeak-ng is missing (tools/deps.sh bench installs it)" >&2
  exit 1
fi
if [ $# -lt 2 ] && { [ ! -x "$bindir/mkdict" ] || [ ! -x "$bindir/speak" ]; }; then
  echo "Building mkdict and speak in build/release ..."
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_TESTS=OFF >/dev/null
  cmake --build "$root/build/release" --target mkdict speak >/dev/null
fi
if ! absolute="$(cd "$bindir" 2>/dev/null && pwd)"; then
  echo "$0: no folder \"$bindir\"" >&2
  exit 1
fi
bindir="$absolute"
for tool in mkdict speak; do
  if [ ! -x "$bindir/$tool" ]; then
    echo "$0: $bindir/$tool is not built" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tarrow-sample-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The texts to speak, as the preparation lists them.
mkdir -p "$work/dict"
"$bindir/mkdict" "$root/data" "$work/dict" >/dev/null
cut -f3 "$work/dict/recordings.tsv" >"$work/texts.txt"
texts=$(wc -l <"$work/texts.txt")

# Runs a command; appends its wall and CPU milliseconds to the arrays named
# $1 and $2 (CPU: user + system of the command and all its children).
timed() {
  local -n wall_ms=$1 cpu_ms=$2
  shift 2
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 | tail -n 1)
  wall_ms+=("$(awk -v r="${t%% *}" 'BEGIN { printf "%d", r * 1000 }')")
  cpu_ms+=("$(echo "$t" | awk '{ printf "%d", ($2 + $3) * 1000 }')")
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up of each, so that both find their files in the page cache.
espeak-ng --stdin -w "$work/all.wav" <"$work/texts.txt"
"$root/tools/prepare-sample.sh" "$bindir" "$work/warm/sample" "$work/warm/config" >/dev/null
rm -rf "$work/warm"

espeak_times=()
espeak_cpu=()
prepare_times=()
prepare_cpu=()
made=0
for i in $(seq 1 "$reps"); do
  timed espeak_times espeak_cpu sh -c 'exec espeak-ng --stdin -w "$1" <"$2"' sh "$work/all.wav" "$work/texts.txt"

  sample="$work/run$i/sample"
  timed prepare_times prepare_cpu "$root/tools/prepare-sample.sh" "$bindir" "$sample" "$work/run$i/config"
  # The recordings made: the manifest's lines whose file is there.
  made=0
  while IFS=$'\t' read -r path _; do
    [ -f "$sample/$path.wav" ] && made=$((made + 1))
  done <"$sample/recordings.tsv"
  rm -rf "$work/run$i"
done

m_espeak=$(printf '%s\n' "${espeak_times[@]}" | median)
m_prepare=$(printf '%s\n' "${prepare_times[@]}" | median)
c_espeak=$(printf '%s\n' "${espeak_cpu[@]}" | median)
c_prepare=$(printf '%s\n' "${prepare_cpu[@]}" | median)
seconds=$(soxi -D "$work/all.wav" 2>/dev/null || echo "?")
echo "espeak-ng, one process, $texts texts ($seconds s of audio) (ms): ${espeak_times[*]}  median $m_espeak; CPU ${espeak_cpu[*]}  median $c_espeak"
echo "preparing the sample from nothing                 (ms): ${prepare_times[*]}  median $m_prepare; CPU ${prepare_cpu[*]}  median $c_prepare"
echo "recordings made: $made of $texts"
awk -v p="$m_prepare" -v e="$m_espeak" \
  'BEGIN { r = p / e; printf "ratio preparation/espeak-ng, wall time: %.2f (goal <= 5): %s\n", r, (r <= 5 ? "met" : "NOT met") }'
awk -v p="$c_prepare" -v e="$c_espeak" \
  'BEGIN { printf "ratio preparation/espeak-ng, CPU time: %.2f (the work done, whatever the cores)\n", p / e }'
[ "$made" -eq "$texts" ]
