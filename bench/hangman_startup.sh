#!/usr/bin/env bash
# Start-up time of hangman against the bare windows: bench/startup.sh for
# hangman alone.
#
# Usage: bench/hangman_startup.sh [repetitions] [build-dir]
set -euo pipefail
args=(-n "${1:-15}")
[ $# -lt 2 ] || args+=(-B "$2")
exec "$(dirname "$0")/startup.sh" "${args[@]}" hangman
