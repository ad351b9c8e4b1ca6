#!/usr/bin/env bash
# stacks: once
# The browser build in headless chromium, walked as a player would, its still
# pictures compared with the desktop game's at the same moments.
# usage: web_test.sh GAME ROOT (GAME: the desktop binary; the web build is
# ROOT/build-web/site, which tools/test.sh makes).
set -euo pipefail
bin="$1"
root="$2"
site="$root/build-web/site"
source "$root/tests/e2e/lib.sh"
e2e_traps

for f in index.html tarvelin.js tarvelin.wasm tarvelin.data; do
  [ -s "$site/$f" ] || e2e_fail "$site/$f is missing: build the page with bash tools/web.sh"
done
e2e_tmpdir
tmp=$E2E_TMP
mkdir -p "$tmp/web" "$tmp/desktop"
e2e_menu_buttons "$root"

echo "--- the browser"
TMPDIR="$tmp" /usr/bin/python3 "$root/tests/web/walk.py" "$site" "$tmp/web" $play_at $exit_at

echo "--- the desktop, at the same moments"
e2e_start_xvfb
e2e_launch desktop "$root" "$bin"
shots="$tmp/desktop"
# settled NAME: as the browser walk takes a screen whose units move: a picture
# once the fades are over (less than a tenth of the window changes), then
# later ones; what differs between them is what moves. The later ones span
# more than a unit's whole animation (four frames of 120 or 140 ms), so a
# unit that shows another frame in the browser's picture is seen moving here.
settled() {
  local i
  e2e_still "$shots/$1-settling.png" 2500 48000
  e2e_paused e2e_grab "$shots/$1.png"
  sleep 0.3
  e2e_paused e2e_grab "$shots/$1-later.png"
  for i in 2 3 4 5 6; do
    sleep 0.13
    e2e_paused e2e_grab "$shots/$1-later$i.png"
  done
}
e2e_wait_states 1
e2e_still "$shots/intro.png" paused
[ "$(e2e_states)" -eq 1 ] || e2e_fail "the desktop's menu came before its intro stood still"
e2e_game_key Escape
e2e_wait_states 2
e2e_still "$shots/menu.png"
e2e_game_click $play_at
e2e_wait_states 3
e2e_game_key space
e2e_wait_states 4
settled game
e2e_game_key Escape
e2e_wait_states 5
e2e_still "$shots/menu-again.png"
e2e_game_click $exit_at
e2e_game_ended desktop 120

echo "--- the browser's pictures against the desktop's"
/usr/bin/python3 "$root/tests/web/compare.py" "$tmp/web" "$tmp/desktop" intro menu game:moving menu-again ||
  e2e_fail "the browser's pictures differ from the desktop's (E2E_KEEP=DIR keeps them)"
e2e_ok "every still picture of the browser within 2 levels of the desktop's"
e2e_passed web_test
