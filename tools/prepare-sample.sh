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
format=2
mkdict="$bin_dir/mkdict"
if [ -x "$mkdict" ]; then
  want="$( (echo "format $format"; find "$repo/data" -maxdepth 1 -type f ! -name '*.ini' -print0 | sort -z \
            | xargs -0 sha256sum | sed "s|$repo/||") | sha256sum | cut -d' ' -f1)"
  have="$(cat "$stamps/mkdict" 2>/dev/null || true)"
  if [ "$want" != "$have" ] || [ ! -f "$sample/recordings.tsv" ]; then
    echo "prepare-sample: building the sample dictionaries"
    fresh="$(mktemp -d "$sample/.mkdict.XXXXXX")"
    "$mkdict" "$repo/data" "$fresh"
    for dict in French.mdb SpanishDict.mdb; do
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

# 3. The effect sounds: short, distinct, 16-bit mono PCM.
effect() { # name, then sox synth arguments for each note (one quoted string a note)
  local name="$1"; shift
  local out="$sample/$name.wav"
  if [ -f "$out" ] && [ "$out" -nt "$script" ]; then
    return
  fi
  local tmp parts=() i=0
  tmp="$(mktemp -d "$sample/.effect.XXXXXX")"
  for note in "$@"; do
    # shellcheck disable=SC2086 # each note is a list of sox arguments
    sox -n -r 22050 -b 16 -c 1 "$tmp/$i.wav" $note
    parts+=("$tmp/$i.wav")
    i=$((i + 1))
  done
  if [ ${#parts[@]} -eq 1 ]; then
    mv "${parts[0]}" "$tmp/all.wav"
  else
    sox "${parts[@]}" "$tmp/all.wav"
  fi
  mv "$tmp/all.wav" "$out"
  rm -rf "$tmp"
}
if command -v sox >/dev/null 2>&1; then
  # right: a bright rising two-note chime
  effect right "synth 0.12 pluck E5 vol 0.7 fade 0 0.12 0.02" "synth 0.35 pluck B5 vol 0.7 fade 0 0.35 0.25"
  # wrong: a soft falling low buzz
  effect wrong "synth 0.45 square 330-150 vol 0.3 lowpass 900 fade 0.01 0.45 0.15"
  # start: a quick rising arpeggio
  effect start "synth 0.1 sine C5 vol 0.5 fade 0 0.1 0.02" "synth 0.1 sine E5 vol 0.5 fade 0 0.1 0.02" \
               "synth 0.3 sine G5 vol 0.5 fade 0 0.3 0.2"
  # laser: a falling sweep
  effect laser "synth 0.5 sine 2200-180 vol 0.4 fade 0 0.5 0.12"
else
  echo "prepare-sample: sox is missing; no effect sounds"
fi

# 4. The letter and word recordings listed by mkdict, spoken by espeak-ng in
#    parallel. A line is spoken again only when it changed or its file is gone.
manifest="$sample/recordings.tsv"
if [ -f "$manifest" ] && command -v espeak-ng >/dev/null 2>&1; then
  done_list="$stamps/recordings.done"
  [ -f "$done_list" ] || : >"$done_list"
  todo="$(mktemp "$stamps/todo.XXXXXX")"
  # Lines not spoken before, then lines whose file is missing.
  awk 'FILENAME == ARGV[1] { seen[$0] = 1; next } !($0 in seen)' "$done_list" "$manifest" >"$todo.new"
  awk 'FILENAME == ARGV[1] { seen[$0] = 1; next } ($0 in seen)' "$done_list" "$manifest" >"$todo.old"
  while IFS= read -r line; do
    [ -f "$sample/${line%%$'\t'*}.wav" ] || printf '%s\n' "$line"
  done <"$todo.old" >>"$todo.new"
  mv "$todo.new" "$todo"
  rm -f "$todo.old"

  count="$(wc -l <"$todo")"
  if [ "$count" -gt 0 ]; then
    echo "prepare-sample: speaking $count recordings"
    # Each line becomes three NUL-separated arguments; paths and voices are
    # checked so that no line can write outside the sample folder.
    awk -F'\t' 'NF >= 3 { printf "%s%c%s%c%s%c", $1, 0, $2, 0, $3, 0 }' "$todo" |
      xargs -0 -n 3 -P "$(nproc)" bash -c '
        sample="$0"; path="$1"; voice="$2"; text="$3"
        case "/$path/" in */../*|*/./*|//*) echo "prepare-sample: bad path \"$path\" skipped" >&2; exit 0 ;; esac
        case "$voice" in ""|*[!A-Za-z0-9+_-]*) echo "prepare-sample: bad voice \"$voice\" skipped" >&2; exit 0 ;; esac
        out="$sample/$path.wav"
        mkdir -p "$(dirname "$out")"
        printf "%s" "$text" | espeak-ng -v "$voice" -w "$out.part" --stdin && mv "$out.part" "$out"
        exit 0
      ' "$sample"
  fi
  # Remember the lines whose recording is now there.
  while IFS= read -r line; do
    [ -f "$sample/${line%%$'\t'*}.wav" ] && printf '%s\n' "$line"
  done <"$manifest" >"$done_list.new" || true
  mv "$done_list.new" "$done_list"
  rm -f "$todo"
elif [ -f "$manifest" ]; then
  echo "prepare-sample: espeak-ng is missing; no letter and word recordings"
fi

# 5. The CD directory file: the sample folder, with its trailing separator.
mkdir -p "$config/tarrow"
printf '%s/\n' "$sample" >"$config/tarrow/cddir.new"
mv "$config/tarrow/cddir.new" "$config/tarrow/cddir"
echo "prepare-sample: sample data in $sample, CD directory file $config/tarrow/cddir"
