#!/usr/bin/env bash
# Installs the Debian packages that building, testing and regenerating the
# assets need. Safe to run again: it only calls apt-get for what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
  libgtest-dev libbenchmark-dev
  # fuzzing
  clang libclang-rt-14-dev
  # real-window tests
  xvfb xdotool imagemagick x11-utils
  # asset generator
  python3 python3-pil fonts-dejavu-core sox libsox-fmt-all vorbis-tools lame
  python3-numpy
  # packaging checks
  desktop-file-utils lintian file appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
