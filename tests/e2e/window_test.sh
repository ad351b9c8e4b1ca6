#!/usr/bin/env bash
# The game in a real X window: it opens "Tarvelin", draws something, ignores
# right Alt+F4 and ends cleanly on left Alt+F4.
# Usage: window_test.sh <path to tarvelin> <repository root>
set -Eeuo pipefail
bin="$(realpath "$1")"
root="$(realpath "$2")"
source "$root/tests/e2e/lib.sh"

e2e_traps

e2e_tmpdir
e2e_start_xvfb

# From the repository root so that data/ resolves; no sound card on CI.
e2e_launch window "$root" "$bin"
[ "$(xdotool getwindowname "$E2E_WINDOW")" = "Tarvelin" ] || e2e_fail "window title is not Tarvelin"
e2e_log "window $E2E_WINDOW: $E2E_GEOMETRY"

# The intro draws its logo: poll until the window is not blank.
e2e_wait_drawn "$E2E_TMP/window.png" "$E2E_GEOMETRY" 60 || e2e_fail "the window stayed blank for 60 s"

# The same way of sending for both, so that only the Alt key differs. Right
# Alt+F4 must be ignored: after it, Escape leads to the menu and a click on
# Play to the game intro. Each screen switch is printed when the event is
# handled, and a quitting game handles no event after the pass that saw the
# quit key, so the second switch proves the game went on.
e2e_wait_states 1
e2e_key "$E2E_WINDOW" Alt_R+F4
e2e_key "$E2E_WINDOW" Escape
e2e_wait_states 2
e2e_menu_buttons "$root"
e2e_click "$E2E_WINDOW" $play_at
e2e_wait_states 3
e2e_alive "$E2E_GAME_PID" || e2e_fail "right Alt+F4 ended the game"
e2e_log "right Alt+F4 ignored: Escape and Play still switched screens"

# The game may be gone before xdotool sends the key releases to its window.
e2e_key "$E2E_WINDOW" Alt_L+F4 || true
e2e_game_ended "left Alt+F4" 60
e2e_in_order "$E2E_LOG" "Game started~!" "Game closed~!"
e2e_log "window test passed"
