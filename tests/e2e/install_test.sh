#!/usr/bin/env bash
# Installs the game the two ways a player gets it, into a prefix with
# `cmake --install` and from the .deb unpacked with `dpkg -x`, then starts each
# install's launcher from / under Xvfb, checks that the intro draws and quits
# with left Alt+F4, expecting exit code 0. The prefix install also runs once
# through a symlink found on PATH, as the desktop entry's `tarvelin` is.
# Usage: install_test.sh <build dir, or the tarvelin binary in it> <repo root>
set -euo pipefail

build=$1
[ -f "$build" ] && build=$(dirname "$build")
build=$(cd "$build" && pwd)
root=$(cd "$2" && pwd)

source "$root/tests/e2e/lib.sh"
e2e_tmpdir
tmp=$E2E_TMP
trap e2e_finish EXIT

fail() { e2e_fail "$@"; }
ok() { e2e_ok "$@"; }

# Starts a launcher from a working directory on the chosen SDL stack, waits
# for the intro to draw and quits with left Alt+F4. Arguments: label, working
# dir, command...
run_game() {
  local label=$1 dir=$2
  shift 2
  local log="$tmp/$label.log" shot="$tmp/$label.png" window= i
  e2e_start_game "$dir" "$log" - env SDL_AUDIODRIVER=dummy "$@"
  for i in $(seq 1200); do
    window=$(xdotool search --onlyvisible --name '^Tarvelin$' 2>/dev/null | tail -n1) || true
    [ -n "$window" ] && break
    if ! e2e_alive "$E2E_GAME_PID"; then
      e2e_wait_exit "$E2E_GAME_PID" 1 || true
      fail "$label: the game ended with exit code $E2E_EXIT_CODE before opening its window: $(cat "$log")"
    fi
    sleep 0.05
  done
  [ -n "$window" ] || fail "$label: no Tarvelin window after 60 s"
  e2e_check_stack "$E2E_GAME_PID"
  # The screen is the window's size and black: the logo makes it colourful.
  local colours
  e2e_wait_drawn "$shot" 800x600+0+0 60 || fail "$label: the screen is still blank after 60 s ($shot)"
  colours=$(e2e_colours "$shot")
  # Drawn, so the window that stays is up (see e2e_wait_window).
  window=$(e2e_wait_window '^Tarvelin$' 60) || fail "$label: the window went away"
  xdotool windowfocus --sync "$window"
  xdotool key Alt_L+F4
  e2e_wait_exit "$E2E_GAME_PID" 60 || fail "$label: still running 60 s after left Alt+F4"
  [ "$E2E_EXIT_CODE" = 0 ] || fail "$label: exit code $E2E_EXIT_CODE after left Alt+F4, expected 0: $(cat "$log")"
  grep -q 'Game closed~!' "$log" || fail "$label: no closing line: $(cat "$log")"
  ok "$label: intro drawn ($colours colours) and left Alt+F4 ended it with 0"
}

metainfo=example.c_seed_9e63df05.tarvelin.metainfo.xml

# Checks what an installed tree holds beside the game. Arguments: label, the
# share directory of the install.
check_desktop_files() {
  local label=$1 share=$2 f
  desktop-file-validate "$share/applications/tarvelin.desktop" ||
    fail "$label: desktop-file-validate rejects the desktop entry"
  grep -qx 'Exec=tarvelin' "$share/applications/tarvelin.desktop" ||
    fail "$label: the desktop entry does not run tarvelin"
  for f in icons/hicolor/48x48/apps/tarvelin.png icons/hicolor/128x128/apps/tarvelin.png \
           icons/hicolor/256x256/apps/tarvelin.png icons/hicolor/scalable/apps/tarvelin.svg \
           man/man6/tarvelin.6.gz tarvelin/data/qeld_small.png; do
    [ -s "$share/$f" ] || fail "$label: $share/$f is missing"
  done
  gzip -t "$share/man/man6/tarvelin.6.gz" || fail "$label: the man page is not valid gzip"
  # The AppStream file alone, then with the desktop entry and icons it names.
  appstreamcli validate --no-net "$share/metainfo/$metainfo" >"$tmp/$label-appstream.log" 2>&1 ||
    fail "$label: appstreamcli rejects the metainfo file: $(cat "$tmp/$label-appstream.log")"
  appstreamcli validate-tree --no-net "$(dirname "$share")" >"$tmp/$label-appstream-tree.log" 2>&1 ||
    fail "$label: appstreamcli rejects the installed tree: $(cat "$tmp/$label-appstream-tree.log")"
  ok "$label: desktop entry and AppStream metadata valid, icons, man page and data installed"
}

# The launcher must hand the program's own failure code back to the caller.
check_exit_code_passes() {
  local label=$1 launcher=$2 code=0
  (cd / && e2e_on_stack env SDL_VIDEODRIVER=no-such-driver SDL_AUDIODRIVER=dummy "$launcher") >"$tmp/$label-fail.log" 2>&1 || code=$?
  [ "$code" = 1 ] || fail "$label: exit code $code when SDL cannot start, expected 1"
  ok "$label: a failed start gives exit code 1 through the launcher"
}

# The screen is the window's size, so the root shot is the window.
e2e_start_xvfb 800x600x24

# 1. cmake --install into a temporary prefix.
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$tmp/install.log")"
[ -x "$prefix/bin/tarvelin" ] || fail "no launcher at $prefix/bin/tarvelin"
check_desktop_files prefix "$prefix/share"
check_exit_code_passes prefix "$prefix/bin/tarvelin"
run_game prefix-from-root / "$prefix/bin/tarvelin"

mkdir -p "$tmp/links" "$tmp/elsewhere"
ln -s "$prefix/bin/tarvelin" "$tmp/links/tarvelin"
run_game prefix-symlink-on-path "$tmp/elsewhere" env PATH="$tmp/links:$PATH" tarvelin

# 2. The Debian package, built by tools/package.sh, unpacked.
# The test command builds it once for every run of this script.
if [ -n "${TARVELIN_DEB:-}" ]; then
  deb=$TARVELIN_DEB
else
  deb=$(bash "$root/tools/package.sh" "$tmp/build-package" 2>"$tmp/package.log" | tail -n1) ||
    fail "tools/package.sh failed: $(tail -n 30 "$tmp/package.log")"
fi
[ -f "$deb" ] || fail "tools/package.sh printed no package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl1.2debian libsdl-image1.2 libsdl-mixer1.2 libsdl-ttf2.0-0; do
  [[ ", $depends," == *", $lib"[\ ,]* ]] || fail "the package does not depend on $lib: $depends"
done
ok "package $(basename "$deb") depends on the four media libraries"
# Where SDL 1.2 is the compatibility library, libsdl1.2debian is a virtual
# package of libsdl1.2-compat-shim: every versioned dependency on it, the
# game's and those of the three media libraries, must accept the version the
# shim provides. apt-cache reads the archive's metadata of both.
provided=$(apt-cache show libsdl1.2-compat-shim 2>/dev/null |
  sed -n 's/^Provides:.*libsdl1\.2debian (= \([^)]*\)).*/\1/p' | head -n 1)
[ -n "$provided" ] || fail "apt-cache shows no libsdl1.2-compat-shim providing libsdl1.2debian (apt-get update?)"
needs=$( {
  echo "$depends"
  for lib in libsdl-image1.2 libsdl-mixer1.2 libsdl-ttf2.0-0; do
    apt-cache show "$lib" 2>/dev/null | sed -n 's/^Depends: //p' | head -n 1
  done
} | tr ',' '\n' | sed -n 's/^ *libsdl1\.2debian *(\([<>=]*\) *\([^)]*\)).*/\1 \2/p')
[ -n "$needs" ] || fail "no versioned dependency on libsdl1.2debian found to check"
while read -r op version; do
  dpkg --compare-versions "$provided" "$op" "$version" ||
    fail "the shim provides libsdl1.2debian $provided, which does not satisfy ($op $version)"
done <<<"$needs"
ok "libsdl1.2-compat-shim provides libsdl1.2debian $provided, enough for $(tr '\n' ' ' <<<"$needs" | sed 's/ $//')"
unpacked="$tmp/unpacked"
dpkg -x "$deb" "$unpacked"
[ -x "$unpacked/usr/games/tarvelin" ] || fail "the package has no launcher in /usr/games"
check_desktop_files deb "$unpacked/usr/share"
run_game deb-from-root / "$unpacked/usr/games/tarvelin"

e2e_passed install_test
