#!/usr/bin/env bash
# The game in a real X window: it opens "Tarvelin", draws something, ignores
# right Alt+F4 and ends cleanly on left Alt+F4.
# Usage: window_test.sh <path to tarvelin> <repository root>
set -Eeuo pipefail
bin="$(realpath "$1")"
root="$(realpath "$2")"
source "$root/tests/e2e/lib.sh"

game=""
finish() {
  if [ -n "$game" ] && e2e_alive "$game"; then
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  e2e_cleanup
}
trap finish EXIT
trap 'exit 143' INT TERM
trap 'echo "FAIL: window_test.sh line $LINENO: $BASH_COMMAND" >&2' ERR

e2e_tmpdir
e2e_start_xvfb

# From the repository root so that data/ resolves; no sound card on CI.
cd "$root"
SDL_AUDIODRIVER=dummy "$bin" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" &
game=$!
started=$(date +%s%N)

window="$(e2e_wait_window '^Tarvelin$' 15)" || e2e_fail "no window titled Tarvelin"
[ "$(xdotool getwindowname "$window")" = "Tarvelin" ] || e2e_fail "window title is not Tarvelin"
geometry="$(e2e_window_geometry "$window")"
e2e_log "window $window: $geometry"
case "$geometry" in
  800x600+*) ;;
  *) e2e_fail "window is $geometry, not 800x600" ;;
esac

# Well into the intro: the logo has faded in.
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
if [ "$elapsed_ms" -lt 2500 ]; then
  sleep "$(awk -v ms=$((2500 - elapsed_ms)) 'BEGIN { printf "%.3f", ms / 1000 }')"
fi
e2e_screenshot "$E2E_TMP/screen.png"
e2e_crop "$E2E_TMP/screen.png" "$E2E_TMP/window.png" "$geometry"
e2e_not_blank "$E2E_TMP/window.png"

# The same way of sending for both, so that only the Alt key differs.
e2e_key "$window" Alt_R+F4
sleep 1
e2e_alive "$game" || e2e_fail "right Alt+F4 ended the game"

# The game may be gone before xdotool sends the key releases to its window.
e2e_key "$window" Alt_L+F4 || true
e2e_wait_exit "$game" 10 || e2e_fail "left Alt+F4 did not end the game within 10 s"
game=""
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
