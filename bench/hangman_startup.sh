#!/usr/bin/env bash
# Start-up time of hangman against a minimal Qt window: bench/startup.sh for
# hangman alone.
#
# Usage: bench/hangman_startup.sh [repetitions] [bin-dir]
set -euo pipefail
args=(-n "${1:-10}")
[ $# -lt 2 ] || args+=(-b "$2")
exec "$(dirname "$0")/startup.sh" "${args[@]}" hangman
