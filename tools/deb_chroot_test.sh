#!/usr/bin/env bash
# Builds the Debian package in a throwaway Debian 12 chroot with nothing but
# the essential packages, build-essential and the Build-Depends (as Debian's
# builders do: dpkg-buildpackage -us -uc -b), removes what the build brought
# in, then installs the package there beside only the compatibility library
# over SDL2 (libsdl1.2-compat-shim, which provides libsdl1.2debian), as on
# distributions that ship no other SDL 1.2, and plays its intro in a window
# under Xvfb. Needs root and Debian's archive; takes a few minutes. Not part
# of the test command, which has no network to rely on.
# Usage: bash tools/deb_chroot_test.sh [package.deb]  (given a package, it
# skips the build in the chroot and installs that one)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"
[ "$(id -u)" = 0 ] || { echo "deb_chroot_test: needs root (debootstrap, chroot)" >&2; exit 1; }
for tool in debootstrap Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "deb_chroot_test: $tool is missing" >&2; exit 1; }
done
source "$root/tests/e2e/lib.sh"

chroot_dir=
game_pid=
finish() {
  if [ -n "$game_pid" ] && e2e_alive "$game_pid"; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  e2e_cleanup
  # Nothing is mounted inside, so the tree goes as a plain directory.
  [ -n "$chroot_dir" ] && rm -rf --one-file-system "$chroot_dir"
}
trap finish EXIT
e2e_tmpdir

deb="${1:-}"
[ -z "$deb" ] || deb="$(realpath "$deb")"

chroot_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-chroot-XXXXXX")"
echo "debootstrap bookworm into $chroot_dir"
debootstrap --variant=minbase bookworm "$chroot_dir" "$mirror" >"$E2E_TMP/debootstrap.log" 2>&1 ||
  e2e_fail "debootstrap failed: $(tail -n 20 "$E2E_TMP/debootstrap.log")"
in_chroot() { chroot "$chroot_dir" env -i PATH=/usr/games:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive "$@"; }
in_chroot apt-get update -q >"$E2E_TMP/update.log" 2>&1 || e2e_fail "apt-get update failed: $(tail -n 20 "$E2E_TMP/update.log")"

if [ -z "$deb" ]; then
  # The committed sources, built as Debian builds a package.
  mkdir -p "$chroot_dir/build/tarvelin"
  git -C "$root" archive HEAD | tar -xf - -C "$chroot_dir/build/tarvelin"
  [ -f "$chroot_dir/build/tarvelin/debian/control" ] || e2e_fail "no debian/control in the committed sources"
  in_chroot dpkg-query -W -f='${Package}\n' | sort >"$E2E_TMP/before-build.txt"
  in_chroot apt-get install -y -q --no-install-recommends build-essential >"$E2E_TMP/build-essential.log" 2>&1 ||
    e2e_fail "installing build-essential failed: $(tail -n 20 "$E2E_TMP/build-essential.log")"
  in_chroot apt-get build-dep -y -q --no-install-recommends /build/tarvelin \
    >"$E2E_TMP/build-dep.log" 2>&1 || e2e_fail "apt-get build-dep failed: $(tail -n 20 "$E2E_TMP/build-dep.log")"
  in_chroot sh -c 'cd /build/tarvelin && dpkg-buildpackage -us -uc -b' >"$E2E_TMP/build.log" 2>&1 ||
    e2e_fail "dpkg-buildpackage failed in the chroot: $(tail -n 30 "$E2E_TMP/build.log")"
  deb="$(ls "$chroot_dir"/build/tarvelin_*_*.deb | grep -v dbgsym | head -n 1)"
  cp "$deb" "$E2E_TMP/"
  deb="$E2E_TMP/$(basename "$deb")"
  echo "built in the chroot: $(basename "$deb")"
  # What the build brought in goes again, so the game meets a player's system.
  in_chroot dpkg-query -W -f='${Package}\n' | sort >"$E2E_TMP/after-build.txt"
  comm -13 "$E2E_TMP/before-build.txt" "$E2E_TMP/after-build.txt" >"$E2E_TMP/build-only.txt"
  in_chroot apt-get purge -y -q $(cat "$E2E_TMP/build-only.txt") >"$E2E_TMP/purge.log" 2>&1 ||
    e2e_fail "removing the build's packages failed: $(tail -n 20 "$E2E_TMP/purge.log")"
fi
echo "package: $(basename "$deb"), Depends: $(dpkg-deb -f "$deb" Depends)"

# The shim first, as such a system has it; then the game, whose dependencies
# apt must satisfy without bringing back the classic library.
in_chroot apt-get install -y -q --no-install-recommends libsdl1.2-compat-shim >"$E2E_TMP/shim.log" 2>&1 ||
  e2e_fail "installing the shim failed: $(tail -n 20 "$E2E_TMP/shim.log")"
cp "$deb" "$chroot_dir/tmp/"
in_chroot apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >"$E2E_TMP/game.log" 2>&1 ||
  e2e_fail "installing the package failed: $(tail -n 20 "$E2E_TMP/game.log")"
awk '/^The following NEW packages/ { on = 1; next } on && /^  / { print "  new: " $0; next } { on = 0 }' "$E2E_TMP/game.log"
in_chroot dpkg-query -W -f='${Status}\n' libsdl1.2-compat-shim | grep -q 'install ok installed' ||
  e2e_fail "installing the game removed the shim"
if in_chroot dpkg-query -W -f='${Status}\n' libsdl1.2debian 2>/dev/null | grep -q 'install ok installed'; then
  e2e_fail "installing the game brought in the classic libsdl1.2debian"
fi
sdl=$(in_chroot ldd /usr/libexec/tarvelin/tarvelin | awk '/libSDL-1\.2|libSDL2-2/ { print $1, $3 }' | tr '\n' ' ')
echo "the installed game loads: $sdl"
[[ $sdl == *libSDL2-2.0.so.0* ]] || e2e_fail "the installed game does not run over SDL2: $sdl"

# The chroot reaches the host's Xvfb through its abstract socket.
e2e_start_xvfb
(cd / && exec chroot "$chroot_dir" env -i PATH=/usr/games:/usr/bin:/bin HOME=/root DISPLAY="$DISPLAY" \
  SDL_AUDIODRIVER=dummy tarvelin) >"$E2E_TMP/run.log" 2>&1 &
game_pid=$!
window="$(e2e_wait_window '^Tarvelin$' 30)" || e2e_fail "no window: $(cat "$E2E_TMP/run.log")"
echo "window: $(xprop -id "$window" WM_CLASS)"
for _ in $(seq 100); do
  grep -q '^Game started~!$' "$E2E_TMP/run.log" && break
  sleep 0.1
done
# The logo fades in over the first one and a half seconds: looked at until
# it is fully there (a shot half-way through the fade is dim).
for _ in $(seq 150); do
  e2e_screenshot "$E2E_TMP/intro.png"
  (e2e_not_blank "$E2E_TMP/intro.png" 0.02 100 >/dev/null 2>&1) && break
  sleep 0.2
done
e2e_not_blank "$E2E_TMP/intro.png" 0.02 100
xdotool mousemove --window "$window" 400 300 key Alt_L+F4
e2e_wait_exit "$game_pid" 15 || e2e_fail "left Alt+F4 did not end the game"
game_pid=
[ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "exit code $E2E_EXIT_CODE: $(cat "$E2E_TMP/run.log")"
grep -q '^Game closed~!$' "$E2E_TMP/run.log" || e2e_fail "no closing line: $(cat "$E2E_TMP/run.log")"
echo "deb_chroot_test: installed beside the shim only, intro drawn, left Alt+F4 ended it with 0"
