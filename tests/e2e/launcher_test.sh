#!/usr/bin/env bash
# The installed launcher (dist/tarvelin.in) around a stand-in program that
# exits with a chosen code: the code comes back unchanged, a failed start
# (1 to 7) adds one line naming its cause on standard error and a desktop
# notification when notify-send is on PATH, the program's own output is left
# as it is, and a signal to the launcher reaches the program.
# Usage: launcher_test.sh [<tarvelin binary, unused>] <repository root>
# The stand-in loads no SDL:
# stacks: once
set -euo pipefail
root=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}")
source "$root/tests/e2e/lib.sh"
trap e2e_cleanup EXIT
e2e_tmpdir
tmp=$E2E_TMP
passed=0
ok() {
  echo "ok - $*"
  passed=$((passed + 1))
}

# An install tree laid out as the launcher expects, with its two paths filled
# in as the build fills them.
mkdir -p "$tmp/inst/bin" "$tmp/inst/lib" "$tmp/inst/share/data"
sed -e 's|@TARVELIN_LAUNCHER_TO_SHARE@|../share|' \
  -e 's|@TARVELIN_LAUNCHER_TO_PROGRAM@|../lib/tarvelin|' \
  "$root/dist/tarvelin.in" >"$tmp/inst/bin/tarvelin"
chmod +x "$tmp/inst/bin/tarvelin"
grep -q '@TARVELIN' "$tmp/inst/bin/tarvelin" && e2e_fail "the launcher has a placeholder left"

# The stand-in prints what it was given and where it ran, on both streams as
# the game does, then exits with $FAKE_CODE; with FAKE_WAIT set it waits for
# SIGTERM first and exits 0 on it, as SDL's quit event makes the game do.
cat >"$tmp/inst/lib/tarvelin" <<'EOF'
#!/bin/sh
echo "program out: $# $* in $(pwd)"
echo "program err" >&2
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
for tool in dirname readlink pwd sleep; do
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
  [7]="mixing channels"
)
share=$(cd "$tmp/inst/share" && pwd -P)
for want in 0 1 2 3 4 5 6 7 8 42 127; do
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
run_launcher "$tmp/plain" 6
grep -q 'sound card or sound server' "$tmp/err" || e2e_fail "exit 6 does not say what to check: $(cat "$tmp/err")"
ok "codes 0 to 8, 42 and 127 pass through; 1 to 7 add one line naming the cause; arguments, working directory and output unchanged"

# With notify-send on PATH the same cause becomes a notification.
for want in 6 3; do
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
ok "with notify-send present, a failed start is also a notification; a normal end is not"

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
ok "SIGTERM, SIGINT and SIGHUP to the launcher end the program as a close request"

echo "launcher_test: $passed checks passed"
