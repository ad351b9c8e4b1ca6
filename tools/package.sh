#!/usr/bin/env bash
# Builds the Debian package of the game as Debian builds its own: debian/
# with debhelper over the game's CMake install rules, dpkg-buildpackage on a
# copy of the tracked files under the build dir, so the tree stays clean.
# SOURCE_DATE_EPOCH comes from debian/changelog, so the same sources give the
# same bytes wherever they are built.
# Usage: bash tools/package.sh [build-dir]   (default: build-package)
# Prints the path of the .deb (tarvelin_<version>_<arch>.deb in the build
# dir); the build's log is tarvelin.build.log there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-package}"
cd "$root"
bash tools/setup.sh
mkdir -p "$build"
build="$(cd "$build" && pwd)"

# The tracked files as they are now, edits included; nothing the builds or
# the tests left behind.
src="$build/tarvelin"
rm -rf "$src"
mkdir -p "$src"
git -C "$root" ls-files -z --cached | (cd "$root" && tar --null --no-recursion -T - -cf -) | tar -xf - -C "$src"

version="$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
rm -f "$build"/tarvelin_"$version"_* "$build"/tarvelin-dbgsym_"$version"_*
jobs="${TARVELIN_JOBS:-$(nproc)}"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
  dpkg-buildpackage -us -uc -b) >"$build/tarvelin.build.log" 2>&1 || {
  tail -n 40 "$build/tarvelin.build.log" >&2
  echo "tools/package.sh: dpkg-buildpackage failed; the whole log is $build/tarvelin.build.log" >&2
  exit 1
}
deb="$build/tarvelin_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "tools/package.sh: no $deb after the build" >&2; exit 1; }
echo "$deb"
