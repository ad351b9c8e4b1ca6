#!/usr/bin/env bash
# The game in a real X window: it opens "Tarvelin", draws something, ignores
# right Alt+F4 and ends cleanly on left Alt+F4.
# Usage: window_test.sh <path to tarvelin> <repository root>
set -Eeuo pipefail
bin="$(realpath "$1")"
root="$(realpath "$2")"
source "$root/tests/e2e/lib.sh"

trap e2e_cleanup EXIT
trap 'exit 143' INT TERM
trap 'echo "FAIL: window_test.sh line $LINENO: $BASH_COMMAND" >&2' ERR

e2e_tmpdir
e2e_start_xvfb

# From the repository root so that data/ resolves; no sound card on CI. The
# output is line-buffered so that the screen switches can be watched (stdbuf
# preloads its library, which a sanitizer build must be told to allow).
e2e_start_game "$root" "$E2E_TMP/stdout" "$E2E_TMP/stderr" env SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" stdbuf -oL "$bin"
game=$E2E_GAME_PID

window="$(e2e_wait_window '^Tarvelin$' 60)" || e2e_fail "no window titled Tarvelin: $(cat "$E2E_TMP/stdout" "$E2E_TMP/stderr")"
e2e_check_stack "$game"
[ "$(xdotool getwindowname "$window")" = "Tarvelin" ] || e2e_fail "window title is not Tarvelin"
geometry="$(e2e_window_geometry "$window")"
e2e_log "window $window: $geometry"
case "$geometry" in
  800x600+*) ;;
  *) e2e_fail "window is $geometry, not 800x600" ;;
esac

# The intro draws its logo: poll until the window is not blank.
e2e_wait_drawn "$E2E_TMP/window.png" "$geometry" 60 || e2e_fail "the window stayed blank for 60 s"

# The same way of sending for both, so that only the Alt key differs. Right
# Alt+F4 must be ignored: after it, Escape leads to the menu and a click on
# Play to the game intro. Each screen switch is printed when the event is
# handled, and a quitting game handles no event after the pass that saw the
# quit key, so the second switch proves the game went on.
switches() { grep -c '^Set state as: ' "$E2E_TMP/stdout" || true; }
wait_switches() {
  local n="$1" i
  for i in $(seq 1200); do
    [ "$(switches)" -ge "$n" ] && return 0
    e2e_alive "$game" || e2e_fail "the game ended while waiting for screen switch $n: $(cat "$E2E_TMP/stdout" "$E2E_TMP/stderr")"
    sleep 0.05
  done
  e2e_fail "still $(switches) screen switches after 60 s, expected $n"
}
wait_switches 1
e2e_key "$window" Alt_R+F4
e2e_key "$window" Escape
wait_switches 2
e2e_menu_buttons "$root"
e2e_click "$window" $play_at
wait_switches 3
e2e_alive "$game" || e2e_fail "right Alt+F4 ended the game"
e2e_log "right Alt+F4 ignored: Escape and Play still switched screens"

# The game may be gone before xdotool sends the key releases to its window.
e2e_key "$window" Alt_L+F4 || true
e2e_wait_exit "$game" 60 || e2e_fail "left Alt+F4 did not end the game within 60 s"
[ "$E2E_EXIT_CODE" = 0 ] || {
  cat "$E2E_TMP/stderr" >&2
  e2e_fail "exit code $E2E_EXIT_CODE, not 0"
}
e2e_in_order "$E2E_TMP/stdout" "Game started~!" "Game closed~!"
if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$E2E_TMP/stderr"; then
  cat "$E2E_TMP/stderr" >&2
  e2e_fail "sanitizer report"
fi
e2e_log "window test passed"
