# Helpers for the real-window tests: a private Xvfb, screenshots, keys.
# Source it from a test script (bash, set -euo pipefail). Nothing here kills
# by name: every process is stopped by the pid this file recorded for it.
#
# Every tests/e2e/NAME_test.sh is a test of its own: ctest runs it once per
# SDL 1.2 stack as "NAME_test (classic)" and "NAME_test (compat)", as
#   bash tests/e2e/NAME_test.sh <the tarvelin binary> <the repository root>
# with TARVELIN_SDL_STACK naming the stack (e2e_start_game puts the game on
# it), from a working directory of no meaning: a script makes its own with
# e2e_tmpdir. A script whose result cannot depend on the stack (it runs
# both itself, or no SDL at all) says so in a line of its own
#   # stacks: once
# and then runs once, as "NAME_test (none)", without TARVELIN_SDL_STACK.
# A new script needs no other change: the next build finds it.

E2E_XVFB_PID=""
E2E_TMP=""

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_log() {
  echo "  $*"
}

# The SDL 1.2 stack the game runs on, from TARVELIN_SDL_STACK: "classic" (the
# system's SDL 1.2.15, the default) or "compat" (sdl12-compat over SDL2, put
# first on the library path of the game's process only).
e2e_stack() {
  case "${TARVELIN_SDL_STACK:-classic}" in
    classic | compat) echo "${TARVELIN_SDL_STACK:-classic}" ;;
    *) e2e_fail "TARVELIN_SDL_STACK is \"$TARVELIN_SDL_STACK\", not classic or compat" ;;
  esac
}

# Prints the directory holding the compatibility library's libSDL-1.2.so.0,
# from the package's file list, or the multiarch path when dpkg knows none.
e2e_compat_libdir() {
  local lib triplet
  lib="$(dpkg -L libsdl1.2-compat 2>/dev/null | grep '/libSDL-1\.2\.so\.0$' | head -n 1 || true)"
  if [ -z "$lib" ]; then
    triplet="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch 2>/dev/null || true)"
    lib="/usr/lib/$triplet/sdl12-compat/libSDL-1.2.so.0"
  fi
  [ -e "$lib" ] || return 1
  dirname "$lib"
}

# e2e_on_stack COMMAND...: replaces the current (sub)shell with the command,
# on the stack e2e_stack names. On compat, E2E_GAME_PRELOAD (if set) is
# preloaded into the game: see the sanitizer window test in tests/CMakeLists.txt.
e2e_on_stack() {
  local dir
  case "$(e2e_stack)" in
    classic) exec "$@" ;;
    compat)
      dir="$(e2e_compat_libdir)" || e2e_fail "the compatibility library is missing (tools/setup.sh test installs libsdl1.2-compat)"
      exec env LD_LIBRARY_PATH="$dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
        ${E2E_GAME_PRELOAD:+LD_PRELOAD="$E2E_GAME_PRELOAD"} "$@"
      ;;
  esac
}

# e2e_start_game DIR OUT ERR COMMAND...: starts the command that runs the game
# (the binary, a launcher, or a wrapper such as stdbuf that ends in one) from
# working directory DIR on the chosen stack, standard output to OUT and
# standard error to ERR ("-": into OUT too), in the background; its pid goes
# to E2E_GAME_PID. Call e2e_check_stack once the window is up.
E2E_GAME_PID=""
e2e_start_game() {
  local dir="$1" out="$2" err="$3"
  shift 3
  e2e_stack >/dev/null
  if [ "$err" = - ]; then
    (cd "$dir" && e2e_on_stack "$@") >"$out" 2>&1 &
  else
    (cd "$dir" && e2e_on_stack "$@") >"$out" 2>"$err" &
  fi
  E2E_GAME_PID=$!
}

# e2e_check_stack PID: fails unless the process, or for a launcher one of its
# descendants, has the chosen stack's SDL 1.2 loaded: otherwise a run on the
# compatibility library would prove nothing.
e2e_check_stack() {
  local pid="$1" stack dir lib="" sdl2 p found i todo
  stack="$(e2e_stack)"
  for i in $(seq 200); do
    todo="$pid"
    found=""
    while [ -n "$todo" ] && [ -z "$found" ]; do
      set -- $todo
      p="$1"
      shift
      todo="$* $(ps -o pid= --ppid "$p" 2>/dev/null | tr '\n' ' ' || true)"
      todo="$(echo $todo)"
      lib="$(awk '$6 ~ /\/libSDL-1\.2\.so/ { print $6; exit }' "/proc/$p/maps" 2>/dev/null || true)"
      [ -n "$lib" ] && found="$p"
    done
    [ -n "$found" ] && break
    e2e_alive "$pid" || e2e_fail "the game (pid $pid) ended before its SDL library could be checked"
    sleep 0.05
  done
  [ -n "$found" ] || e2e_fail "no process under pid $pid has libSDL-1.2 loaded"
  sdl2="$(awk '$6 ~ /\/libSDL2-2\.0\.so/ { print $6; exit }' "/proc/$found/maps" 2>/dev/null || true)"
  case "$stack" in
    classic)
      # SDL2 may be loaded here too: SDL_mixer's MOD and MIDI decoders link it.
      dir="$(e2e_compat_libdir || true)"
      [ -z "$dir" ] || [ "$(dirname "$(realpath "$lib")")" != "$(realpath "$dir")" ] ||
        e2e_fail "the game runs on the compatibility library ($lib), not on classic SDL 1.2"
      sdl2=""
      ;;
    compat)
      dir="$(realpath "$(e2e_compat_libdir)")" || e2e_fail "the compatibility library is missing"
      [ "$(dirname "$(realpath "$lib")")" = "$dir" ] && [ -n "$sdl2" ] ||
        e2e_fail "the game loaded $lib${sdl2:+ and $sdl2}, not the compatibility library in $dir over SDL2"
      ;;
  esac
  e2e_log "SDL 1.2 stack $stack: pid $found has $lib${sdl2:+ over $sdl2} loaded"
}

# Makes a fresh temporary directory in E2E_TMP, removed by e2e_cleanup. It
# lies under TMPDIR when that is set, so that runs can be kept apart.
e2e_tmpdir() {
  E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-e2e-XXXXXX")"
}

# e2e_start_xvfb [WxHxD]: starts Xvfb with a black root (1024x768x24 by
# default), exports DISPLAY and records the server's pid in E2E_XVFB_PID.
# Xvfb takes a free display number itself and writes it to -displayfd once it
# accepts clients, so two runs cannot race for a number. -noreset: without it
# the server resets whenever its last client leaves, and a game connecting in
# that moment fails to open the display.
e2e_start_xvfb() {
  local screen="${1:-1024x768x24}" i n=""
  [ -n "$E2E_TMP" ] || e2e_tmpdir
  : >"$E2E_TMP/xvfb.display"
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" -br -nolisten tcp \
    3>"$E2E_TMP/xvfb.display" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  # Generous: a loaded machine may take seconds to start a server.
  for i in $(seq 600); do
    n="$(head -n 1 "$E2E_TMP/xvfb.display")"
    [ -n "$n" ] && break
    e2e_alive "$E2E_XVFB_PID" || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    sleep 0.05
  done
  [ -n "$n" ] || e2e_fail "Xvfb gave no display number within 30 s"
  export DISPLAY=":$n"
  for i in $(seq 600); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdpyinfo >/dev/null 2>&1 || e2e_fail "Xvfb on $DISPLAY does not answer"
  e2e_log "Xvfb on $DISPLAY (pid $E2E_XVFB_PID)"
}

# e2e_stop PID: stops a child of this shell: SIGTERM, and SIGKILL when it is
# still there 10 s later (a hung game must not hang the test).
e2e_stop() {
  local pid="$1" i
  kill "$pid" 2>/dev/null || return 0
  # A game stopped for a screenshot would hold the signal until it goes on.
  kill -CONT "$pid" 2>/dev/null || true
  for i in $(seq 200); do
    e2e_alive "$pid" || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

e2e_stop_xvfb() {
  if [ -n "$E2E_XVFB_PID" ]; then
    e2e_stop "$E2E_XVFB_PID"
    E2E_XVFB_PID=""
  fi
}

# Stops what this file started and removes the temporary directory (copied
# to $E2E_KEEP first when that is set, to look at screenshots and output);
# meant for `trap e2e_cleanup EXIT`. A test that starts its own processes
# stops them first (by pid).
e2e_cleanup() {
  [ -z "$E2E_GAME_PID" ] || e2e_stop "$E2E_GAME_PID"
  E2E_GAME_PID=""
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

# e2e_wait_drawn FILE WxH+X+Y [SECONDS]: polls screenshots of that part of
# the screen into FILE until it is not (nearly) one flat colour.
e2e_wait_drawn() {
  local file="$1" geometry="$2" seconds="${3:-60}" end
  end=$((SECONDS + seconds))
  while :; do
    e2e_screenshot "$file.screen.png"
    e2e_crop "$file.screen.png" "$file" "$geometry"
    (e2e_not_blank "$file" >/dev/null 2>&1) && break
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
  rm -f "$file.screen.png"
  e2e_not_blank "$file"
}

# e2e_wait_window NAME [SECONDS]: prints the id of the mapped window whose
# title matches NAME once three looks in a row found the same one. Over SDL2
# the window can be made twice while the video mode is set, the first soon
# destroyed; a slow machine's search may see that one.
e2e_wait_window() {
  local name="$1" seconds="${2:-10}" i=0 id last="" same=0
  while [ "$i" -lt $((seconds * 20)) ]; do
    id="$(xdotool search --onlyvisible --name "$name" 2>/dev/null | tail -n 1 || true)"
    if [ -n "$id" ] && [ "$id" = "$last" ]; then
      same=$((same + 1))
      if [ "$same" -ge 2 ]; then
        echo "$id"
        return 0
      fi
    else
      same=0
    fi
    last="$id"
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
  local state
  kill -0 "$1" 2>/dev/null || return 1
  # An ended child stays as a zombie until it is waited for.
  state="$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1)"
  [ "$state" != Z ]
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
      [ "$pid" != "$E2E_GAME_PID" ] || E2E_GAME_PID=""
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

# e2e_menu_buttons ROOT: sets play_at and exit_at to "X Y", the window
# coordinates of the middle of the menu's Play and Exit buttons, which the
# menu draws with their top-left corners at (210, 180) and (210, 380).
e2e_menu_buttons() {
  local data="$1/data" pw ph ew eh
  pw=$(/usr/bin/identify -format '%w' "$data/menu_play.png")
  ph=$(/usr/bin/identify -format '%h' "$data/menu_play.png")
  ew=$(/usr/bin/identify -format '%w' "$data/menu_exit.png")
  eh=$(/usr/bin/identify -format '%h' "$data/menu_exit.png")
  play_at="$((210 + pw / 2)) $((180 + ph / 2))"
  exit_at="$((210 + ew / 2)) $((380 + eh / 2))"
}

# --- A walk through the game as a player makes it: one game at a time,
# started by e2e_launch, which sets E2E_WINDOW, E2E_GEOMETRY (WxH+X+Y), E2E_LOG
# and E2E_ERR (its standard output and error) and E2E_GAME_PID. Keys and
# clicks go to that window, screenshots are cut to it.

# e2e_traps: what a script sets first: e2e_finish at the end, an interrupt
# ends it (and so its game and X server), a failed command is named.
e2e_traps() {
  trap e2e_finish EXIT
  trap 'exit 143' INT TERM
  trap 'echo "FAIL: $(basename "$0") line $LINENO: $BASH_COMMAND" >&2' ERR
}

# e2e_ok WHAT: one check passed; e2e_passed NAME prints the script's last line.
E2E_PASSED=0
e2e_ok() {
  echo "ok - $*"
  E2E_PASSED=$((E2E_PASSED + 1))
}
e2e_passed() {
  echo "$1: $E2E_PASSED checks passed"
}

e2e_now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# Meant for `trap e2e_finish EXIT` in place of e2e_cleanup: a script that
# failed keeps its temporary directory (screenshots, the game's output) in a
# new directory under TMPDIR, whose name it prints.
e2e_finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -z "${E2E_KEEP:-}" ] && [ -n "$E2E_TMP" ] && [ -d "$E2E_TMP" ]; then
    E2E_KEEP=$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-e2e-failed-XXXXXX")
    echo "$(basename "$0"): screenshots and output kept in $E2E_KEEP" >&2
  fi
  e2e_cleanup
}

# e2e_launch NAME DIR COMMAND...: starts the game (COMMAND: the binary, or env
# VAR=VALUE... and the binary) from working directory DIR with line-buffered
# output into $E2E_TMP/NAME.stdout and .stderr, no sound card, and waits for
# its 800 x 600 window on the stack e2e_stack names. The pointer rests on the
# window: with no window manager keys go to the window under it.
E2E_WINDOW=""
E2E_GEOMETRY=""
E2E_LOG=""
E2E_ERR=""
e2e_launch() {
  local name="$1" dir="$2"
  shift 2
  E2E_LOG="$E2E_TMP/$name.stdout"
  E2E_ERR="$E2E_TMP/$name.stderr"
  # stdbuf preloads its library, which a sanitizer build must be told to allow.
  e2e_start_game "$dir" "$E2E_LOG" "$E2E_ERR" env SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" stdbuf -oL "$@"
  E2E_WINDOW=$(e2e_wait_window '^Tarvelin$' 60) ||
    e2e_fail "$name: no Tarvelin window on $DISPLAY after 60 s, the game has $(e2e_alive "$E2E_GAME_PID" && echo "not ")ended: $(cat "$E2E_LOG" "$E2E_ERR")"
  e2e_check_stack "$E2E_GAME_PID"
  E2E_GEOMETRY=$(e2e_window_geometry "$E2E_WINDOW")
  case $E2E_GEOMETRY in
    800x600+*) ;;
    *) e2e_fail "$name: the window is $E2E_GEOMETRY, expected 800x600" ;;
  esac
  xdotool mousemove --window "$E2E_WINDOW" 400 300
}

# e2e_no_sanitizer_report FILE: fails when a sanitizer reported into FILE.
e2e_no_sanitizer_report() {
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$1"; then
    e2e_fail "sanitizer report: $(cat "$1")"
  fi
}

# e2e_game_ended NAME [SECONDS]: waits (60 s by default) for the game to end
# and fails unless it ended with 0 and without a sanitizer report.
e2e_game_ended() {
  local name="$1" seconds="${2:-60}"
  e2e_wait_exit "$E2E_GAME_PID" "$seconds" || e2e_fail "$name: the game still runs $seconds s after it was told to end"
  E2E_GAME_PID=""
  [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "$name: exit code $E2E_EXIT_CODE, expected 0: $(tail -n 5 "$E2E_ERR")"
  e2e_no_sanitizer_report "$E2E_ERR"
}

# The screen switches the game has printed so far.
e2e_states() {
  grep -c '^Set state as: ' "$E2E_LOG" || true
}

# e2e_wait_states N [SECONDS]: waits until the game has made its N-th screen
# switch, for up to SECONDS (120 by default: a loaded machine is slow), and
# notes when it saw it in E2E_SWITCH_MS.
E2E_SWITCH_MS=0
e2e_wait_states() {
  local n="$1" seconds="${2:-120}" end
  end=$((SECONDS + seconds))
  while [ "$(e2e_states)" -lt "$n" ]; do
    e2e_alive "$E2E_GAME_PID" || e2e_fail "the game ended while waiting for screen switch $n: $(tail -n 5 "$E2E_LOG" "$E2E_ERR")"
    [ "$SECONDS" -lt "$end" ] || e2e_fail "still $(e2e_states) screen switches after $seconds s, expected $n"
    sleep 0.1
  done
  E2E_SWITCH_MS=$(e2e_now_ms)
}

# e2e_until_switch N COMMAND...: runs the command (a key, a click) until the
# game has made its N-th screen switch. Input that comes while the previous
# screen fades out is dropped by the game, so it is sent again when 20 s
# passed without the switch, six times at the most. Notes the time as
# e2e_wait_states does.
e2e_until_switch() {
  local n="$1" i end
  shift
  for i in $(seq 6); do
    "$@"
    end=$((SECONDS + 20))
    while [ "$(e2e_states)" -lt "$n" ] && [ "$SECONDS" -lt "$end" ]; do
      e2e_alive "$E2E_GAME_PID" || e2e_fail "the game ended while waiting for screen switch $n: $(tail -n 5 "$E2E_LOG" "$E2E_ERR")"
      sleep 0.05
    done
    if [ "$(e2e_states)" -ge "$n" ]; then
      E2E_SWITCH_MS=$(e2e_now_ms)
      return 0
    fi
  done
  e2e_fail "$* did not lead to screen switch $n"
}

# e2e_after_switch MS: sleeps until MS milliseconds after the last switch
# e2e_wait_states saw. Only ever a lower bound before a wait on the screen.
e2e_after_switch() {
  local left=$(($1 - ($(e2e_now_ms) - E2E_SWITCH_MS)))
  [ "$left" -le 0 ] || sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
}

# e2e_game_key KEY, e2e_game_click X Y [BUTTON]: a key to the game's window,
# a click (left by default) at window coordinates, each at a player's pace.
e2e_game_key() {
  xdotool mousemove --window "$E2E_WINDOW" 400 300 key "$1"
  sleep 0.15
}
e2e_game_click() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click "${3:-1}"
  sleep 0.15
}

# e2e_grab FILE: the game window's pixels, cut out of the screen; with
# E2E_GRAB_WINDOW set, that window's (an id, or root for the whole screen). A
# shot of a screen that moves is taken with the game stopped:
# e2e_paused e2e_grab FILE.
e2e_grab() {
  if [ -n "${E2E_GRAB_WINDOW:-}" ]; then
    e2e_screenshot "$1" "$E2E_GRAB_WINDOW"
    return
  fi
  e2e_screenshot "$E2E_TMP/screen.png"
  e2e_crop "$E2E_TMP/screen.png" "$1" "$E2E_GEOMETRY"
}

# e2e_paused COMMAND...: runs the command with the game stopped, so that
# nothing it shows moves on, however slow the command.
e2e_paused() {
  local status=0
  kill -STOP "$E2E_GAME_PID"
  "$@" || status=$?
  kill -CONT "$E2E_GAME_PID"
  return "$status"
}

# e2e_differ A B: the number of pixels that differ between two pictures; a
# billion when compare cannot tell (pictures of other sizes, a missing file).
e2e_differ() {
  /usr/bin/compare -metric AE "$1" "$2" null: 2>&1 >/dev/null |
    awk 'NR == 1 { n = ($1 ~ /^[0-9.]+(e[+]?[0-9]+)?$/) ? sprintf("%d", $1) : 1000000000 } END { print (NR ? n : 1000000000) }' || true
}

# e2e_still OUT [LEAD_MS | paused] [PIXELS]: waits until the window has shown
# the same picture, but for at most PIXELS pixels (0 by default: units that
# animate differ in small patches), for longer than a fade lasts (one
# second), and keeps it in OUT. It starts looking LEAD_MS (2500) after the
# last switch seen, when the fades are over: a game held back on a busy
# machine may show one frame of a fade for longer than a second. A screen
# that moves on by itself (the intro) is looked at paused: the game is
# stopped while each shot is taken and runs 0.2 s between them, so slow
# shots on a busy machine use none of the screen's time (on waking, the game
# steps at most 100 ms).
e2e_still() {
  local out="$1" lead="${2:-2500}" pixels="${3:-0}" since ran=0 i left paused= d
  if [ "$lead" = paused ]; then
    paused=1
    kill -STOP "$E2E_GAME_PID"
  else
    e2e_after_switch "$lead"
  fi
  e2e_grab "$out"
  since=$(e2e_now_ms)
  for i in $(seq 300); do
    if [ -n "$paused" ]; then
      kill -CONT "$E2E_GAME_PID"
      sleep 0.2
      kill -STOP "$E2E_GAME_PID"
      ran=$((ran + 200))
    else
      sleep 0.2
      ran=$(($(e2e_now_ms) - since))
    fi
    e2e_grab "$E2E_TMP/still-next.png"
    d=$(e2e_differ "$out" "$E2E_TMP/still-next.png")
    if [ "${d:-1}" -le "$pixels" ] 2>/dev/null; then
      if [ "$ran" -gt 1200 ]; then
        [ -z "$paused" ] || kill -CONT "$E2E_GAME_PID"
        e2e_not_blank "$out" >/dev/null
        return 0
      fi
    else
      mv "$E2E_TMP/still-next.png" "$out"
      since=$(e2e_now_ms)
      ran=0
    fi
  done
  [ -z "$paused" ] || kill -CONT "$E2E_GAME_PID"
  e2e_fail "the screen never stood still for $(basename "$out")"
}

# e2e_risen_story OUT: the story before play rises all the time. Its first
# row of text (the first row that is not black) tells how far it has risen;
# two shots, each taken with the game stopped, whose text is the same picture
# at two heights were both taken after the fade-in. Keeps the first in OUT and
# its text row in E2E_STORY_TOP.
E2E_STORY_TOP=""
e2e_text_top() {
  /usr/bin/convert "$1" -format '%@' info: 2>/dev/null | sed -E 's/^[0-9]+x[0-9]+\+[0-9]+\+//'
}
# e2e_rows_from FILE TOP HEIGHT OUT: the rows from TOP on, the window's width.
e2e_rows_from() {
  e2e_crop "$1" "$4" "800x$3+0+$2"
}
e2e_risen_story() {
  local out="$1" next="$E2E_TMP/story-next.png" a b h i
  for i in $(seq 100); do
    e2e_paused e2e_grab "$out"
    sleep 0.2
    e2e_paused e2e_grab "$next"
    a=$(e2e_text_top "$out")
    b=$(e2e_text_top "$next")
    # At least 150 rows of text, enough to see any fade.
    if [ "$a" -le 450 ] && [ "$b" -lt "$a" ] && [ "$b" -gt 0 ]; then
      h=$((600 - a))
      e2e_rows_from "$out" "$a" "$h" "$E2E_TMP/story-a.png"
      e2e_rows_from "$next" "$b" "$h" "$E2E_TMP/story-b.png"
      if [ "$(e2e_differ "$E2E_TMP/story-a.png" "$E2E_TMP/story-b.png")" = 0 ]; then
        E2E_STORY_TOP=$a
        return 0
      fi
    fi
  done
  e2e_fail "no two shots of the story without a fade"
}
