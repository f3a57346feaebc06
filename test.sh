#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DTARROW_SANITIZE=ON -DTARROW_TESTS=ON >/dev/null
cmake --build build/test

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
[ -f tools/test-env.sh ] && source tools/test-env.sh
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 300
