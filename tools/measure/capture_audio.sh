#!/bin/bash
# What the game's mixer puts out during a minute of play, captured and
# measured. The real game runs under a private Xvfb with SDL's disk audio
# driver, which writes the mixed stream (signed 16-bit stereo, 22050 Hz)
# to a file; xdotool plays: through the intro, the menu and the story,
# then a minute on level1 with the first electron sent to gather and to
# attack the nearest oxygen in view.
#
#   bash tools/measure/capture_audio.sh [OUT_DIR]
#
# TARVELIN_BIN (default build/tarvelin), TARVELIN_SDL_STACK (classic or
# compat), CAPTURE_SECONDS (default 60). Writes OUT_DIR/capture.raw (the
# whole run), OUT_DIR/play.raw (from the first frame of play),
# OUT_DIR/figures.txt (peak, clipped samples and RMS of the first 7 s of
# play and of the whole minute) and OUT_DIR/spectrogram.png (the minute).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=../../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"
bin="$(realpath "${TARVELIN_BIN:-$root/build/tarvelin}")"
seconds="${CAPTURE_SECONDS:-60}"
[ -x "$bin" ] || e2e_fail "no game at $bin (build it first)"

e2e_tmpdir
out="${1:-$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-capture-XXXXXX")}"
mkdir -p "$out"
out="$(realpath "$out")"
game_pid=""
stop_game() {
  if [ -n "$game_pid" ] && e2e_alive "$game_pid"; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
}
trap 'stop_game; e2e_cleanup' EXIT

# Level cells as "code x y", for the objects the script aims at.
objects() {
  awk 'NR == 1 { w = $1; next }
       { for (i = 1; i <= NF; i++) { if ($i !~ /^[-+0-9]/) print $i, n % w, int(n / w); n++ } }' \
    "$root/data/level1"
}
# The nearest object of a kind to (x, y) inside the first view (tiles 0-18).
nearest() {
  objects | awk -v k="$1" -v x="$2" -v y="$3" \
    '$1 == k && $2 < 18 && $3 < 18 { d = ($2 - x) ^ 2 + ($3 - y) ^ 2
                                     if (best == "" || d < best) { best = d; at = $2 " " $3 } }
     END { print at }'
}

raw="$out/capture.raw"
rm -f "$raw"
stack_env=()
if [ "${TARVELIN_SDL_STACK:-classic}" = compat ]; then
  stack_env=(LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu/sdl12-compat)
else
  # SDL 1.2's disk driver waits this long after each 1024-sample buffer
  # (46.4 ms at 22050 Hz); SDL 2 works it out by itself.
  stack_env=(SDL_DISKAUDIODELAY=46)
fi

e2e_start_xvfb
cd "$root"
# Line-buffered, so the script sees each screen switch as it happens
# (stdbuf preloads a library, which a sanitizer build must be told is fine).
env "${stack_env[@]}" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" stdbuf -oL "$bin" \
  >"$out/stdout.txt" 2>"$out/stderr.txt" &
game_pid=$!
window="$(e2e_wait_window Tarvelin 20)" || e2e_fail "no game window"

bytes() { stat -c %s "$raw" 2>/dev/null || echo 0; }
tile() { echo $(($1 * 32 + 16)) $(($2 * 32 + 16)); }
right_click() { xdotool mousemove --window "$window" $(tile "$1" "$2") click 3; }

sleep 3       # the logo and the menu music
xdotool mousemove --window "$window" 400 300 key Escape
sleep 2.5     # the menu
xdotool mousemove --window "$window" 300 220 click 1
sleep 4       # fade out, the story rises
xdotool key space
sleep 1       # the old screen fades out; play starts now
play_at="$(bytes)"
# Every screen switch prints a line: one more after this means the game is over.
switches="$(grep -c "Set state as" "$out/stdout.txt" || true)"
playing() { [ "$(grep -c "Set state as" "$out/stdout.txt" || true)" = "$switches" ]; }
sleep 1.5

read -r ex ey < <(nearest e 0 0)
xdotool mousemove --window "$window" $(tile "$ex" "$ey") click 1
sleep 1.5
read -r mx my < <(nearest mi "$ex" "$ey")
if [ -n "${mx:-}" ]; then
  xdotool key g
  sleep 0.3
  right_click "$mx" "$my"
fi
sleep 12
# The first fight: attack orders at a person's pace on the oxygen nearest
# the electron's start, then back to the mine before the electron is lost.
read -r ox oy < <(nearest o "$ex" "$ey")
if [ -n "${ox:-}" ]; then
  xdotool key a
  for step in 0 1 2 3; do
    playing || break
    right_click "$ox" "$oy"
    sleep 2
  done
  if playing && [ -n "${mx:-}" ]; then
    xdotool key g
    sleep 0.3
    right_click "$mx" "$my"
  fi
fi
while [ $(($(bytes) - play_at)) -lt $((seconds * 88200)) ]; do
  e2e_alive "$game_pid" || e2e_fail "the game ended early: $(tail -n 3 "$out/stdout.txt")"
  sleep 0.5
done
stop_game

/usr/bin/python3 - "$raw" "$out/play.raw" "$play_at" "$seconds" >"$out/figures.txt" <<'EOF'
import sys
import numpy as np
whole = np.fromfile(sys.argv[1], dtype="<i2")
start = int(sys.argv[3]) // 4 * 2
play = whole[start:start + int(sys.argv[4]) * 44100]
play.tofile(sys.argv[2])


def line(name, x):
    x = x.astype(np.int64)
    peak = int(np.max(np.abs(x))) if len(x) else 0
    clipped = int(np.sum((x >= 32767) | (x <= -32768)))
    rms = np.sqrt(np.mean(x.astype(float) ** 2)) if len(x) else 0
    db = lambda v: 20 * np.log10(max(v, 1) / 32768.0)
    print(f"{name:24s} {len(x) / 44100:6.1f} s  peak {peak:5d} ({db(peak):+6.1f} dBFS)  "
          f"clipped samples {clipped:5d}  RMS {db(rms):6.1f} dBFS")


line("whole run", whole)
line("first 7 s of play", play[:7 * 44100])
line("the minute of play", play)
EOF
sox -t raw -r 22050 -e signed -b 16 -c 2 "$out/play.raw" -n remix 1,2 \
  spectrogram -x 1200 -y 400 -z 90 -t "Tarvelin: a minute of play (level1, first fight)" \
  -c "tools/measure/capture_audio.sh" -o "$out/spectrogram.png"
cat "$out/figures.txt"
echo "capture in $out"
