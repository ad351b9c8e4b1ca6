#!/usr/bin/env bash
# Installs the Debian packages the project needs, in two sets:
#   bash tools/setup.sh play   building and playing the game
#   bash tools/setup.sh web    building the game for the browser
#   bash tools/setup.sh test   that and everything the tests, the benchmarks,
#                              the asset generator and the packaging checks
#                              need (the default)
# Safe to run again: it only calls apt-get for what is missing, and is silent
# when everything is there.
set -euo pipefail

set_name="${1:-test}"

play=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
)
web=(
  emscripten
)
test=(
  "${play[@]}"
  "${web[@]}"
  # the browser walk: Debian's chromium, driven over its DevTools protocol
  chromium python3-websocket
  libgtest-dev libbenchmark-dev
  # fuzzing
  clang libclang-rt-14-dev
  # the second SDL 1.2 stack the tests run on: sdl12-compat over SDL2,
  # installed beside the classic library, which stays the system's default
  libsdl1.2-compat
  # real-window tests
  xvfb xdotool imagemagick x11-utils
  # a window manager, which full screen over SDL2 needs on the test display
  openbox
  # asset generator
  python3 python3-pil fonts-dejavu-core sox libsox-fmt-all vorbis-tools lame
  python3-numpy
  # packaging checks
  desktop-file-utils lintian file appstream
  # the Debian package, built as Debian builds its own
  debhelper dpkg-dev
  # the sound test: a private PipeWire with its session manager, its
  # PulseAudio server and ALSA plug-in, a session bus, a recorder
  pipewire pipewire-bin wireplumber pipewire-pulse pipewire-alsa dbus-daemon pulseaudio-utils
)

case "$set_name" in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: bash tools/setup.sh [play|web|test]" >&2
    exit 2
    ;;
esac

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
  # Another apt may be running (an update, a second set-up): wait for it.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
