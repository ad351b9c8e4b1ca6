#!/usr/bin/env bash
# Builds the Debian package of the game: a Release build for the prefix /usr,
# compiled with Debian's hardening flags and packed by CPack.
# Usage: bash tools/package.sh [build-dir]   (default: build-package)
# Prints the path of the .deb (tarvelin_<version>_<arch>.deb in the build dir).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-package}"
cd "$root"
bash tools/setup.sh

# The flags Debian builds its own packages with (stack protector, fortified
# libc calls, read-only relocations bound at start); the prefix map keeps the
# build's paths out of the binary.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

# Debian puts the commands of games in /usr/games.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARVELIN_INSTALL_LAUNCHERDIR=games -DTARVELIN_TESTS=OFF -DTARVELIN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2

cd "$build"
rm -f tarvelin_*.deb
cpack -G DEB >&2
deb="$(ls "$build"/tarvelin_*.deb)"
echo "$deb"
