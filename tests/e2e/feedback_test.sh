#!/usr/bin/env bash
# A refused click is heard: the real game in a real X window, its mixer
# written to a file by SDL's disk audio driver. Through the intro, the menu
# and the story to the playing screen, then the Track button and a left
# click on the MCU, a tile that is taken. The capture must then hold
# refused.ogg as the game mixed it, found by its waveform (a normalised
# cross-correlation with the decoded file), not by a time: a busy machine
# may mix late, and the script waits for the capture to grow. Before the
# refused click the capture must not hold it, so the finding is the click's.
# Usage: feedback_test.sh <path to tarvelin> <repository root>
set -Eeuo pipefail
bin="$(realpath "$1")"
root="$(realpath "$2")"
source "$root/tests/e2e/lib.sh"

e2e_traps

for tool in Xvfb xdotool sox stdbuf /usr/bin/python3; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (tools/setup.sh test installs it)"
done
/usr/bin/python3 -c 'import numpy' 2>/dev/null || e2e_fail "python3-numpy is missing (tools/setup.sh test installs it)"

e2e_tmpdir
e2e_start_xvfb
raw="$E2E_TMP/capture.raw"

# The refused sound as the mixer may hand it to the driver: 16-bit stereo at
# the game's 22050 Hz, or at a rate SDL 2 chose for the device and converts to.
rates=(22050 44100 48000)
for rate in "${rates[@]}"; do
  sox -D "$root/data/refused.ogg" -t raw -r "$rate" -e signed -b 16 -c 2 "$E2E_TMP/refused-$rate.raw" ||
    e2e_fail "sox cannot decode data/refused.ogg"
done

# SDL 1.2's disk driver waits this long after each 1024-sample buffer, so
# the capture keeps pace with play; SDL 2 works it out by itself.
delay=()
[ "$(e2e_stack)" = compat ] || delay=(SDL_DISKAUDIODELAY=46)
e2e_launch game "$root" env "${delay[@]}" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$bin"
game=$E2E_GAME_PID
window=$E2E_WINDOW
out=$E2E_LOG

bytes() { stat -c %s "$raw" 2>/dev/null || echo 0; }

# find_refused FROM: prints the best normalised correlation of refused.ogg
# with the capture from byte FROM on, at whichever of the rates fits best, and
# that rate. 1 is the sound alone; music and other sounds beside it lower it.
find_refused() {
  /usr/bin/python3 - "$raw" "$1" "$E2E_TMP" "${rates[@]}" <<'EOF'
import sys
import numpy as np
start = int(sys.argv[2]) // 4 * 2
x = np.fromfile(sys.argv[1], dtype="<i2")[start:].astype(float)
x = x[: len(x) // 2 * 2].reshape(-1, 2).mean(axis=1)
best = (0.0, 0)
for rate in sys.argv[4:]:
    t = np.fromfile("%s/refused-%s.raw" % (sys.argv[3], rate), dtype="<i2").astype(float)
    t = t[: len(t) // 2 * 2].reshape(-1, 2).mean(axis=1)
    if len(x) < len(t):
        continue
    n = 1 << int(np.ceil(np.log2(len(x) + len(t))))
    corr = np.fft.irfft(np.fft.rfft(x, n) * np.conj(np.fft.rfft(t, n)), n)[: len(x) - len(t) + 1]
    energy = np.concatenate([[0], np.cumsum(x * x)])
    window = energy[len(t):] - energy[: len(x) - len(t) + 1]
    ncc = corr / (np.sqrt(np.maximum(window, 1e-9)) * np.sqrt(np.sum(t * t)))
    best = max(best, (float(np.max(ncc)), int(rate)))
print("%.3f %d" % best)
EOF
}


e2e_wait_states 1
e2e_until_switch 2 e2e_game_key Escape
e2e_menu_buttons "$root"
e2e_until_switch 3 e2e_game_click $play_at
e2e_until_switch 4 e2e_game_key space
e2e_log "the playing screen is up"

# The MCU's top-left tile on level1, in window pixels at camera (0, 0).
read -r mx my < <(awk 'NR == 1 { w = $1; next }
  { for (i = 1; i <= NF; i++) { if ($i == "mc") { print n % w, int(n / w); exit } n++ } }' \
  "$root/data/level1")
[ -n "${mx:-}" ] || e2e_fail "level1 has no MCU"
[ "$mx" -lt 18 ] && [ "$my" -lt 18 ] || e2e_fail "the MCU ($mx, $my) is not in the first view"
mcu_x=$((mx * 32 + 16))
mcu_y=$((my * 32 + 16))
# The Track button: 40 x 40 at (15, 189) on the HUD, right of the 600-pixel map view.
track_x=$((600 + 15 + 20))
track_y=$((189 + 20))

# Nothing refused yet: whatever the capture holds so far is not the sound.
before="$(bytes)"
read -r score rate < <(find_refused 0)
e2e_log "before the refused click: best match $score (at $rate Hz) in $before bytes"
awk -v s="$score" 'BEGIN { exit !(s < 0.7) }' || e2e_fail "the capture holds refused.ogg ($score at $rate Hz) before any refusal"

# The story's fade-out may still drop the first clicks: a right click leaves
# any build mode, the Track button starts it, the click on the MCU is
# refused. Tried again until the capture holds the sound.
found=""
for attempt in $(seq 5); do
  mark="$(bytes)"
  xdotool mousemove --window "$window" 300 300 click 3
  sleep 0.3
  xdotool mousemove --window "$window" "$track_x" "$track_y" click 1
  sleep 0.3
  xdotool mousemove --window "$window" "$mcu_x" "$mcu_y" click 1
  # The mixer writes the capture as it plays: wait until 5 s more of it are
  # there at the highest rate (the disk driver never drops a buffer, so
  # nothing is missed), up to two minutes on a busy machine.
  for i in $(seq 2400); do
    [ "$(bytes)" -ge $((mark + 5 * 192000)) ] && break
    e2e_alive "$game" || e2e_fail "the game ended: $(tail -n 5 "$out" "$E2E_ERR")"
    sleep 0.05
  done
  read -r score rate < <(find_refused "$mark")
  e2e_log "attempt $attempt: best match of refused.ogg $score (at $rate Hz)"
  if awk -v s="$score" 'BEGIN { exit !(s >= 0.7) }'; then
    found=1
    break
  fi
done
[ -n "$found" ] || e2e_fail "refused.ogg was not heard after a placement on the MCU (best match $score)"
[ "$(e2e_states)" -eq 4 ] || e2e_fail "the refused click switched screens"
e2e_alive "$game" || e2e_fail "the game ended"
echo "ok - a refused placement is heard in the mix (match $score, $rate Hz) [$(e2e_stack)]"
