#!/usr/bin/env bash
# Prepares the sample data the games run on:
#   tools/prepare-sample.sh BIN_DIR SAMPLE_DIR CONFIG_DIR
# SAMPLE_DIR gets the dictionaries (made by BIN_DIR/mkdict from data/), the
# settings files, the effect sounds and the letter and word recordings;
# CONFIG_DIR/tarrow/cddir names SAMPLE_DIR as the CD directory. Each step runs
# only when its sources changed. Nothing is written outside the two folders.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 BIN_DIR SAMPLE_DIR CONFIG_DIR" >&2
  exit 2
fi
repo="$(cd "$(dirname "$0")/.." && pwd)"
bin_dir="$(cd "$1" && pwd)"
mkdir -p "$2" "$3"
sample="$(cd "$2" && pwd)"
config="$(cd "$3" && pwd)"
stamps="$sample/.stamps"
mkdir -p "$stamps"
script="$repo/tools/prepare-sample.sh"

# 1. The dictionaries and the list of recordings, made again only when the
#    word lists change (or the format below, by its number). A player's
#    User.mdb is never replaced, and a dictionary changed since it was made
#    (a teacher's own words) is kept beside the new one as a .bak file.
format=3
mkdict="$bin_dir/mkdict"
if [ -x "$mkdict" ]; then
  want="$( (echo "format $format"; find "$repo/data" -maxdepth 1 -type f ! -name '*.ini' -print0 | sort -z \
            | xargs -0 sha256sum | sed "s|$repo/||") | sha256sum | cut -d' ' -f1)"
  have="$(cat "$stamps/mkdict" 2>/dev/null || true)"
  if [ "$want" != "$have" ] || [ ! -f "$sample/recordings.tsv" ]; then
    echo "prepare-sample: building the sample dictionaries"
    fresh="$(mktemp -d "$sample/.mkdict.XXXXXX")"
    "$mkdict" "$repo/data" "$fresh"
    # Wordweave, Word Search and Anagram offer only "*Dict.mdb" files: the
    # French words under that name too, so a teacher can go back to them.
    cp "$fresh/French.mdb" "$fresh/FrenchDict.mdb"
    for dict in French.mdb FrenchDict.mdb SpanishDict.mdb; do
      if [ -f "$sample/$dict" ] && ! (cd "$sample" && sha256sum --status -c "$stamps/$dict.sum" 2>/dev/null); then
        keep="$sample/$dict.$(date +%Y%m%d-%H%M%S).bak"
        mv "$sample/$dict" "$keep"
        echo "prepare-sample: $dict had changed since it was made; the old one is kept as $keep"
      fi
      mv "$fresh/$dict" "$sample/$dict"
      (cd "$sample" && sha256sum "$dict") >"$stamps/$dict.sum"
    done
    [ -f "$sample/User.mdb" ] || mv "$fresh/User.mdb" "$sample/User.mdb"
    mv "$fresh/recordings.tsv" "$sample/recordings.tsv"
    rm -rf "$fresh"
    echo "$want" >"$stamps/mkdict"
  fi
else
  echo "prepare-sample: $mkdict is not built yet; no dictionaries and no word or letter recordings this time"
fi

# 2. The settings files, when the source is newer.
for ini in "$repo"/data/*.ini; do
  cp -u "$ini" "$sample/"
done

# 3. The effect sounds: short, distinct, 16-bit mono PCM, one sox run each
#    (the notes of an effect are sox effect chains, joined by ":"), all four
#    at once and beside the recordings below.
effect() { # name, then the sox synth chains
  local name="$1" notes="$2"
  local out="$sample/$name.wav" tmp
  if [ -f "$out" ] && [ "$out" -nt "$script" ]; then
    return 0
  fi
  tmp="$(mktemp "$sample/.$name.XXXXXX")"
  # shellcheck disable=SC2086 # the notes are a list of sox arguments
  if sox -n -r 22050 -b 16 -c 1 -t wav "$tmp" $notes; then
    mv "$tmp" "$out"
  else
    rm -f "$tmp"
    echo "prepare-sample: the effect sound $name.wav could not be made" >&2
  fi
}
effect_pids=()
if command -v sox >/dev/null 2>&1; then
  # right: a bright rising two-note chime
  effect right "synth 0.12 pluck E5 vol 0.7 fade 0 0.12 0.02 : synth 0.35 pluck B5 vol 0.7 fade 0 0.35 0.25" &
  effect_pids+=($!)
  # wrong: a soft falling low buzz
  effect wrong "synth 0.45 square 330-150 vol 0.3 lowpass 900 fade 0.01 0.45 0.15" &
  effect_pids+=($!)
  # start: a quick rising arpeggio
  effect start "synth 0.1 sine C5 vol 0.5 fade 0 0.1 0.02 : synth 0.1 sine E5 vol 0.5 fade 0 0.1 0.02 :
                synth 0.3 sine G5 vol 0.5 fade 0 0.3 0.2" &
  effect_pids+=($!)
  # laser: a falling sweep
  effect laser "synth 0.5 sine 2200-180 vol 0.4 fade 0 0.5 0.12" &
  effect_pids+=($!)
else
  echo "prepare-sample: sox is missing; no effect sounds"
fi

# 4. The letter and word recordings listed by mkdict, spoken by BIN_DIR/speak
#    with a few worker processes. A line is spoken again only when it changed
#    or its file is gone; a line that could write outside the sample folder is
#    refused by the tool.
manifest="$sample/recordings.tsv"
speak="$bin_dir/speak"
if [ -f "$manifest" ] && [ -x "$speak" ]; then
  "$speak" --done "$stamps/recordings.done" "$manifest" "$sample" ||
    echo "prepare-sample: some recordings are missing (see above); the next run tries them again"
elif [ -f "$manifest" ]; then
  echo "prepare-sample: $speak is not built yet; no letter and word recordings this time"
fi
for pid in "${effect_pids[@]}"; do
  wait "$pid" || true
done

# 5. The CD directory file: the sample folder, with its trailing separator.
mkdir -p "$config/tarrow"
printf '%s/\n' "$sample" >"$config/tarrow/cddir.new"
mv "$config/tarrow/cddir.new" "$config/tarrow/cddir"
echo "prepare-sample: sample data in $sample, CD directory file $config/tarrow/cddir"
