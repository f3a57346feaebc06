#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given needs: build, test, run, bench, fuzz.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libpulse-dev libgl-dev libsqlite3-dev mdbtools-dev libespeak-ng-dev fonts-dejavu-core)
for need in "$@"; do
  case "$need" in
    test) pkgs+=(pulseaudio pulseaudio-utils sox espeak-ng qt6-base-private-dev fonts-liberation2) ;;
    run)  pkgs+=(sox fonts-roboto-slab fonts-liberation2 fonts-rampart fonts-adf-oldania fonts-averia-serif-gwf) ;;
    bench) pkgs+=(libbenchmark-dev xvfb libxcb1-dev espeak-ng sox fonts-roboto-slab fonts-liberation2 fonts-rampart fonts-adf-oldania fonts-averia-serif-gwf) ;;
    fuzz) pkgs+=(clang libclang-rt-14-dev) ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
readarray -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
