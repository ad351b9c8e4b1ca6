# Helpers for the real-window tests: a private Xvfb, screenshots, keys.
# Source it from a test script (bash, set -euo pipefail). Nothing here kills
# by name: every process is stopped by the pid this file recorded for it.

E2E_XVFB_PID=""
E2E_TMP=""

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_log() {
  echo "  $*"
}

# Makes a fresh temporary directory in E2E_TMP, removed by e2e_cleanup.
e2e_tmpdir() {
  E2E_TMP="$(mktemp -d /tmp/tarvelin-e2e-XXXXXX)"
}

# Prints a display number that has neither a lock file nor a socket. Another
# Xvfb may still take it first; e2e_start_xvfb then moves on to the next one.
e2e_free_display() {
  local n="${1:-90}"
  while [ "$n" -lt 400 ]; do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      echo "$n"
      return 0
    fi
    n=$((n + 1))
  done
  return 1
}

# Starts Xvfb on a free display with a 1024x768x24 screen and a black root,
# exports DISPLAY and records the server's pid in E2E_XVFB_PID.
e2e_start_xvfb() {
  local n tries=0 log
  # Spread concurrent runs over different numbers from the start.
  n=$((100 + ($$ % 200)))
  while [ "$tries" -lt 20 ]; do
    n="$(e2e_free_display "$n")" || e2e_fail "no free X display number"
    log="$(mktemp /tmp/tarvelin-xvfb-XXXXXX.log)"
    Xvfb ":$n" -screen 0 1024x768x24 -br -nolisten tcp >"$log" 2>&1 &
    E2E_XVFB_PID=$!
    local waited=0
    while [ "$waited" -lt 100 ]; do
      if ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        break # lost the race for this number, or it failed: try the next
      fi
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        rm -f "$log"
        e2e_log "Xvfb on :$n (pid $E2E_XVFB_PID)"
        return 0
      fi
      sleep 0.05
      waited=$((waited + 1))
    done
    if kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
      kill "$E2E_XVFB_PID" 2>/dev/null || true
      wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    E2E_XVFB_PID=""
    rm -f "$log"
    n=$((n + 1))
    tries=$((tries + 1))
  done
  e2e_fail "could not start Xvfb"
}

e2e_stop_xvfb() {
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
  fi
}

# Stops what this file started and removes the temporary directory (copied
# to $E2E_KEEP first when that is set, to look at screenshots and output);
# meant for `trap e2e_cleanup EXIT`. A test that starts its own processes
# stops them first (by pid).
e2e_cleanup() {
  e2e_stop_xvfb
  if [ -n "$E2E_TMP" ] && [ -d "$E2E_TMP" ]; then
    if [ -n "${E2E_KEEP:-}" ]; then
      mkdir -p "$E2E_KEEP" && cp -r "$E2E_TMP"/. "$E2E_KEEP"/
    fi
    rm -rf "$E2E_TMP"
  fi
}

# e2e_screenshot FILE [WINDOW]: the whole screen, or one window by id.
e2e_screenshot() {
  local file="$1" window="${2:-root}"
  import -window "$window" "$file" 2>/dev/null || e2e_fail "screenshot of $window failed"
}

# e2e_crop IN OUT WxH+X+Y
e2e_crop() {
  /usr/bin/convert "$1" -crop "$3" +repage "$2"
}

# Prints the standard deviation of a picture's pixels, 0 (one flat colour)
# to about 0.5.
e2e_deviation() {
  /usr/bin/convert "$1" -format '%[fx:standard_deviation]' info:
}

e2e_colours() {
  /usr/bin/convert "$1" -format '%k' info:
}

# e2e_not_blank FILE [MIN_DEVIATION] [MIN_COLOURS]: fails when the picture is
# (nearly) one flat colour.
e2e_not_blank() {
  local file="$1" min="${2:-0.02}" colours="${3:-16}" dev count
  dev="$(e2e_deviation "$file")"
  count="$(e2e_colours "$file")"
  e2e_log "$(basename "$file"): deviation $dev, $count colours"
  awk -v d="$dev" -v m="$min" 'BEGIN { exit !(d > m) }' ||
    e2e_fail "$file looks blank (deviation $dev <= $min)"
  [ "$count" -ge "$colours" ] || e2e_fail "$file looks blank ($count colours < $colours)"
}

# e2e_wait_window NAME [SECONDS]: prints the id of the first window whose
# title matches NAME once it exists.
e2e_wait_window() {
  local name="$1" seconds="${2:-10}" i=0 id
  while [ "$i" -lt $((seconds * 20)) ]; do
    id="$(xdotool search --name "$name" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

# e2e_window_geometry ID: prints WxH+X+Y.
e2e_window_geometry() {
  local id="$1" WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# e2e_key WINDOW KEYS...: sends exactly the named keys (xdotool keysym names,
# e.g. Alt_R+F4, Escape) to the window. xdotool types through XTEST into a
# focused window, and there it first presses the first key of every
# modifier a key belongs to: Alt_R comes with Alt_L. Sent to a window that
# does not have the focus, the events carry only the keys named.
e2e_key() {
  local id="$1" focus root
  shift
  focus="$(xdotool getwindowfocus 2>/dev/null || true)"
  if [ "$focus" = "$id" ]; then
    root="$(xwininfo -root | awk '/Window id:/ { print $4 }')"
    xdotool windowfocus "$root" 2>/dev/null || true
  fi
  # xdotool warns on stderr about the PointerRoot focus it finds.
  xdotool key --window "$id" "$@" 2>/dev/null
}

# e2e_type KEYS...: real keyboard input (XTEST) to the window under the
# pointer; see e2e_key for what it does to modifier keys.
e2e_type() {
  xdotool key "$@"
}

# e2e_click WINDOW X Y: a left click at window coordinates.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# e2e_alive PID: true while the process runs.
e2e_alive() {
  kill -0 "$1" 2>/dev/null
}

# e2e_wait_exit PID SECONDS: waits for a child of this shell (so not from a
# command substitution) and puts its exit code in E2E_EXIT_CODE; returns 1
# when it is still running after the given time.
E2E_EXIT_CODE=""
e2e_wait_exit() {
  local pid="$1" seconds="$2" i=0
  E2E_EXIT_CODE=""
  while [ "$i" -lt $((seconds * 20)) ]; do
    if ! e2e_alive "$pid"; then
      E2E_EXIT_CODE=0
      wait "$pid" || E2E_EXIT_CODE=$?
      return 0
    fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

# e2e_in_order FILE LINE...: the lines occur in the file in this order.
e2e_in_order() {
  local file="$1" at=0 line found
  shift
  for line in "$@"; do
    found="$(grep -n -x -F -- "$line" "$file" | awk -F: -v a="$at" '$1 > a { print $1; exit }')"
    [ -n "$found" ] || e2e_fail "\"$line\" missing (or out of order) in $file"
    at="$found"
  done
}
