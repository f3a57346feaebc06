#!/usr/bin/env bash
# Installs what is missing, builds, prepares the sample data and starts the suite on it.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_TESTS=OFF >/dev/null
cmake --build build/release
tools/prepare-sample.sh build/release/bin build/sample build/config
cd build/sample
export XDG_CONFIG_HOME="$PWD/../config"
for prog in games hangman; do
  if [ -x "../release/bin/$prog" ]; then
    exec "../release/bin/$prog"
  fi
done
echo "Built. The sample data is in $PWD"
