#!/usr/bin/env bash
# The installed launcher (dist/tarvelin.in) around a stand-in program that
# exits with a chosen code: the code comes back unchanged, a failed start
# (1 to 8) adds one line naming its cause on standard error and a desktop
# notification when notify-send is on PATH, the program's own output is left
# as it is, and a signal to the launcher reaches the program. A program that
# could not open a sound device is started once more without sound; a missing
# data folder or level file is named before the program starts.
# Usage: launcher_test.sh [<tarvelin binary, unused>] <repository root>
# The stand-in loads no SDL:
# stacks: once
set -euo pipefail
root=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}")
source "$root/tests/e2e/lib.sh"
trap e2e_cleanup EXIT
e2e_tmpdir
tmp=$E2E_TMP

# An install tree laid out as the launcher expects, with its two paths filled
# in as the build fills them.
mkdir -p "$tmp/inst/bin" "$tmp/inst/lib" "$tmp/inst/share/data"
: >"$tmp/inst/share/data/level1"
sed -e 's|@TARVELIN_LAUNCHER_TO_SHARE@|../share|' \
  -e 's|@TARVELIN_LAUNCHER_TO_PROGRAM@|../lib/tarvelin|' \
  "$root/dist/tarvelin.in" >"$tmp/inst/bin/tarvelin"
chmod +x "$tmp/inst/bin/tarvelin"
grep -q '@TARVELIN' "$tmp/inst/bin/tarvelin" && e2e_fail "the launcher has a placeholder left"

# The stand-in prints what it was given and where it ran, on both streams as
# the game does, then exits with $FAKE_CODE; with FAKE_WAIT set it waits for
# SIGTERM first and exits 0 on it, as SDL's quit event makes the game do.
# With SDL's dummy sound driver it exits with $FAKE_SILENT_CODE instead (0
# when unset); otherwise $FAKE_LINE, when set, is its last line on standard
# error, as the game's line for a failed start.
cat >"$tmp/inst/lib/tarvelin" <<'EOF'
#!/bin/sh
echo "program out: $# $* in $(pwd)${SDL_AUDIODRIVER:+ with sound driver $SDL_AUDIODRIVER}"
echo "program err" >&2
if [ "${SDL_AUDIODRIVER:-}" = dummy ]; then
  exit "${FAKE_SILENT_CODE:-0}"
fi
[ -z "${FAKE_LINE:-}" ] || echo "$FAKE_LINE" >&2
if [ -n "${FAKE_WAIT:-}" ]; then
  trap 'echo terminated >"$FAKE_WAIT"; exit 0' TERM
  : >"$FAKE_WAIT.ready"
  while :; do sleep 0.05; done
fi
exit "$FAKE_CODE"
EOF
chmod +x "$tmp/inst/lib/tarvelin"

# Two PATHs: the tools the launcher needs, with or without a notify-send that
# records its arguments one per line.
mkdir -p "$tmp/plain" "$tmp/notify"
for tool in dirname readlink pwd sleep env mktemp mkfifo rmdir rm awk; do
  ln -s "$(command -v "$tool")" "$tmp/plain/$tool"
  ln -s "$(command -v "$tool")" "$tmp/notify/$tool"
done
cat >"$tmp/notify/notify-send" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/notified.tmp" && /bin/mv "$tmp/notified.tmp" "$tmp/notified"
EOF
chmod +x "$tmp/notify/notify-send"

# run_launcher PATH CODE: runs it from / through a symlink; sets code.
run_launcher() {
  code=0
  (cd / && PATH="$1" FAKE_CODE="$2" /bin/sh "$tmp/link" one 'two words') \
    >"$tmp/out" 2>"$tmp/err" || code=$?
}
ln -s "$tmp/inst/bin/tarvelin" "$tmp/link"

# Every code comes back; 1 to 7 get exactly one more line, naming the cause.
declare -A causes=(
  [1]="SDL could not start" [2]="800x600 window" [3]="PNG image loader"
  [4]="font library" [5]="music decoder" [6]="no usable audio device"
  [7]="mixing channels" [8]="no readable data/ folder"
)
share=$(cd "$tmp/inst/share" && pwd -P)
for want in 0 1 2 3 4 5 7 8 42 127; do
  run_launcher "$tmp/plain" "$want"
  [ "$code" = "$want" ] || e2e_fail "program exit $want came back as $code"
  [ "$(cat "$tmp/out")" = "program out: 2 one two words in $share" ] ||
    e2e_fail "exit $want: standard output changed: $(cat "$tmp/out")"
  [ "$(head -n 1 "$tmp/err")" = "program err" ] || e2e_fail "exit $want: the program's standard error changed: $(cat "$tmp/err")"
  if [ -n "${causes[$want]:-}" ]; then
    [ "$(wc -l <"$tmp/err")" = 2 ] || e2e_fail "exit $want: expected one line after the program's: $(cat "$tmp/err")"
    line=$(sed -n 2p "$tmp/err")
    [[ $line == "tarvelin: did not start: "*"${causes[$want]}"*"(exit code $want)" ]] ||
      e2e_fail "exit $want: the line does not name the cause \"${causes[$want]}\": $line"
  else
    [ "$(cat "$tmp/err")" = "program err" ] || e2e_fail "exit $want: the launcher added to standard error: $(cat "$tmp/err")"
  fi
done
e2e_ok "codes 0 to 5, 7, 8, 42 and 127 pass through; 1 to 8 add one line naming the cause; arguments, working directory and output unchanged"

# With notify-send on PATH the same cause becomes a notification.
for want in 8 3; do
  rm -f "$tmp/notified"
  run_launcher "$tmp/notify" "$want"
  [ "$code" = "$want" ] || e2e_fail "with notify-send, exit $want came back as $code"
  for _ in $(seq 100); do
    [ -e "$tmp/notified" ] && break
    sleep 0.05
  done
  [ -e "$tmp/notified" ] || e2e_fail "exit $want: no notification"
  cause=$(sed -n 2p "$tmp/err" | sed -e 's/^tarvelin: did not start: //' -e 's/ (exit code [0-9]*)$//')
  grep -qxF "Tarvelin did not start" "$tmp/notified" || e2e_fail "exit $want: notification without its summary: $(cat "$tmp/notified")"
  grep -qxF -- "$cause" "$tmp/notified" || e2e_fail "exit $want: the notification does not carry the cause: $(cat "$tmp/notified")"
done
rm -f "$tmp/notified"
run_launcher "$tmp/notify" 0
sleep 0.3
[ ! -e "$tmp/notified" ] || e2e_fail "a normal end sent a notification"
e2e_ok "with notify-send present, a failed start is also a notification; a normal end is not"

# No sound device: the program is started once more with SDL's dummy sound
# driver, the player told why, on code 6 (classic SDL) and on code 1 when the
# program's line says it was sound (the library over SDL2); any other code 1
# is a failed start as before. The second run's code is what comes back.
silent="program out: 2 one two words in $share with sound driver dummy"
audible="program out: 2 one two words in $share"
# first code | the program's line | code without sound | outcome
cases=(
  "6|tarvelin: no audio device could be opened: No available audio device|0|silent:no audio device could be opened: No available audio device"
  "1|tarvelin: SDL could not start its audio: Audio target 'nope' not available|0|silent:SDL could not start its audio: Audio target 'nope' not available"
  "6||0|silent:no usable audio device"
  "6|tarvelin: no audio device could be opened: busy|2|silent:no audio device could be opened: busy"
  "1|tarvelin: SDL could not start: x11 not available|0|failed"
  "1||0|failed"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r first line second outcome <<<"$entry"
  export FAKE_LINE="$line" FAKE_SILENT_CODE="$second"
  run_launcher "$tmp/plain" "$first"
  unset FAKE_LINE FAKE_SILENT_CODE
  case $outcome in
    silent:*)
      why=${outcome#silent:}
      [ "$code" = "$second" ] || e2e_fail "$entry: the run without sound ended $second, the launcher $code"
      [ "$(cat "$tmp/out")" = "$audible"$'\n'"$silent" ] ||
        e2e_fail "$entry: not started once more with the dummy sound driver: $(cat "$tmp/out")"
      grep -qxF "tarvelin: playing without sound: $why" "$tmp/err" ||
        e2e_fail "$entry: the player is not told that sound is off and why: $(cat "$tmp/err")"
      [ "$(grep -c -e '^tarvelin: playing' -e '^tarvelin: did not' "$tmp/err")" = "$([ "$second" = 0 ] && echo 1 || echo 2)" ] ||
        e2e_fail "$entry: unexpected lines: $(cat "$tmp/err")"
      [ "$second" = 0 ] || grep -q "^tarvelin: did not start: .*(exit code $second)$" "$tmp/err" ||
        e2e_fail "$entry: the failed second start is not named: $(cat "$tmp/err")"
      ;;
    failed)
      [ "$code" = "$first" ] || e2e_fail "$entry: came back as $code"
      [ "$(cat "$tmp/out")" = "$audible" ] || e2e_fail "$entry: started more than once: $(cat "$tmp/out")"
      [[ $(tail -n 1 "$tmp/err") == "tarvelin: did not start: "*"${causes[$first]}"*"(exit code $first)" ]] ||
        e2e_fail "$entry: not a failed start: $(cat "$tmp/err")"
      ! grep -q 'without sound' "$tmp/err" || e2e_fail "$entry: said sound is off: $(cat "$tmp/err")"
      ;;
  esac
done
# The player's own sound driver gives way to the dummy one for the retry.
(cd / && PATH="$tmp/plain" FAKE_CODE=6 SDL_AUDIODRIVER=nope /bin/sh "$tmp/link" one 'two words') \
  >"$tmp/out" 2>"$tmp/err" || e2e_fail "with SDL_AUDIODRIVER=nope the retry did not run"
[ "$(tail -n 1 "$tmp/out")" = "$silent" ] || e2e_fail "SDL_AUDIODRIVER=nope was kept for the retry: $(cat "$tmp/out")"
rm -f "$tmp/notified"
export FAKE_LINE="tarvelin: no audio device could be opened: No available audio device"
run_launcher "$tmp/notify" 6
unset FAKE_LINE
for _ in $(seq 100); do
  [ -e "$tmp/notified" ] && break
  sleep 0.05
done
[ "$(cat "$tmp/notified" 2>/dev/null)" = "--app-name=Tarvelin"$'\n'"--icon=tarvelin"$'\n'"Tarvelin plays without sound"$'\n'"no audio device could be opened: No available audio device" ] ||
  e2e_fail "no notification that sound is off: $(cat "$tmp/notified" 2>/dev/null)"
e2e_ok "no sound device (6, or 1 for sound): started once more without sound and the player told why; other failures as before"

# Where no FIFO can be made (no mktemp on PATH here) the program still runs,
# its standard error straight through, and code 6 is still retried.
mkdir -p "$tmp/bare"
for tool in dirname readlink pwd sleep env; do ln -s "$(command -v "$tool")" "$tmp/bare/$tool"; done
export FAKE_LINE="tarvelin: no audio device could be opened: busy"
run_launcher "$tmp/bare" 6
unset FAKE_LINE
[ "$code" = 0 ] && [ "$(tail -n 1 "$tmp/out")" = "$silent" ] || e2e_fail "without mktemp: $code, $(cat "$tmp/out")"
grep -qxF "tarvelin: playing without sound: no usable audio device" "$tmp/err" || e2e_fail "without mktemp: $(cat "$tmp/err")"
e2e_ok "without mktemp and mkfifo the program runs all the same"

# What the game reads is checked first: the missing piece is named, code 8,
# and the program does not start.
for gone in level1 data; do
  rm -rf "$tmp/inst/share/data"
  mkdir -p "$tmp/inst/share/data"
  [ "$gone" = level1 ] || { rmdir "$tmp/inst/share/data" && : >"$tmp/inst/share/data"; }
  [ "$gone" = data ] || { : >"$tmp/inst/share/data/other"; }
  rm -f "$tmp/notified"
  run_launcher "$tmp/notify" 0
  [ "$code" = 8 ] || e2e_fail "without $gone: code $code, not 8"
  [ ! -s "$tmp/out" ] || e2e_fail "without $gone the program started: $(cat "$tmp/out")"
  want="$share/data"
  [ "$gone" = data ] || want="$share/data/level1"
  [[ $(cat "$tmp/err") == "tarvelin: did not start: "*"$want "*"(exit code 8)" ]] ||
    e2e_fail "without $gone the line does not name $want: $(cat "$tmp/err")"
  for _ in $(seq 100); do
    [ -e "$tmp/notified" ] && break
    sleep 0.05
  done
  grep -qF "$want" "$tmp/notified" 2>/dev/null || e2e_fail "without $gone: no notification naming $want"
done
rm -rf "$tmp/inst/share/data"
mkdir -p "$tmp/inst/share/data"
: >"$tmp/inst/share/data/level1"
e2e_ok "a missing data folder or level file is named, with code 8, before the program starts"

# A signal to the launcher ends the program through SIGTERM, not orphaning it.
for signal in TERM INT HUP; do
  rm -f "$tmp/signalled" "$tmp/signalled.ready"
  # As from a terminal: a background job of this script would ignore SIGINT.
  env --default-signal=INT PATH="$tmp/plain" FAKE_WAIT="$tmp/signalled" FAKE_CODE=0 \
    /bin/sh "$tmp/link" >/dev/null 2>&1 &
  launcher=$!
  for _ in $(seq 200); do
    [ -e "$tmp/signalled.ready" ] && break
    sleep 0.05
  done
  [ -e "$tmp/signalled.ready" ] || e2e_fail "the stand-in program did not start"
  kill -"$signal" "$launcher"
  e2e_wait_exit "$launcher" 10 || e2e_fail "the launcher still runs 10 s after SIG$signal"
  [ "$(cat "$tmp/signalled" 2>/dev/null)" = terminated ] || e2e_fail "SIG$signal to the launcher did not reach the program"
  [ "$E2E_EXIT_CODE" = 0 ] || e2e_fail "after SIG$signal the launcher ended with $E2E_EXIT_CODE, not the program's 0"
done
e2e_ok "SIGTERM, SIGINT and SIGHUP to the launcher end the program as a close request"

e2e_passed launcher_test
