#!/usr/bin/env bash
# The game's sound through a real PipeWire: its own daemon, session manager
# and PulseAudio server, started for this test in a private runtime directory
# with a null sink whose monitor is recorded. On the chosen SDL 1.2 stack:
#  - every sound driver the stack has for it names the stream "Tarvelin";
#  - through ALSA, the music and a click play at their pitch both when the
#    device takes 22050 Hz and when it is forced to 48 kHz (a tone for each
#    in a copy of data/, measured by the recording's spectral peaks);
#  - a walk through the intro, the menu, the story and play with the stack's
#    default driver: no clipped sample, and sound on every screen (the
#    recording cut where the game reports each switch);
#  - the game plays on when the sound server goes away, on the default driver
#    and on ALSA, whose stream SDL would retry without end.
# Drop-outs are printed, not tested: they depend on the machine's load.
# PIPEWIRE_TEST_PLAY_SECONDS (default 2) records that much of play, to
# measure them over a longer stretch.
# Usage: pipewire_test.sh <tarvelin binary or its build dir> <repo root>
set -euo pipefail

bin=$1
[ -d "$bin" ] && bin=$bin/tarvelin
bin=$(realpath "$bin")
root=$(cd "$2" && pwd)
source "$root/tests/e2e/lib.sh"
stack=$(e2e_stack)

for tool in pipewire wireplumber pipewire-pulse dbus-daemon pactl parec pw-dump sox lame oggenc \
            Xvfb xdotool stdbuf; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (tools/setup.sh test installs it)"
done
[ -e "$(dpkg -L pipewire-alsa 2>/dev/null | grep '/libasound_module_pcm_pipewire\.so$' | head -n 1)" ] ||
  e2e_fail "PipeWire's ALSA plug-in is missing (tools/setup.sh test installs pipewire-alsa)"

e2e_tmpdir
tmp=$E2E_TMP

# Only what this test sets reaches the game and the servers.
unset SDL_AUDIODRIVER AUDIODEV PIPEWIRE_ALSA PIPEWIRE_PROPS PIPEWIRE_REMOTE PULSE_SERVER PULSE_PROP \
  SDL_AUDIO_DEVICE_APP_NAME
export XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_STATE_HOME="$tmp/state"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"

bus_pid=
server_pids=()
rec_pid=
# At the end the recorder, the servers and the bus go too, then what the
# e2e library started (a failed run keeps its logs and recordings).
stop_sound() {
  local pid
  [ -z "$rec_pid" ] || e2e_stop "$rec_pid"
  for pid in "${server_pids[@]}"; do e2e_stop "$pid"; done
  [ -z "$bus_pid" ] || e2e_stop "$bus_pid"
}
e2e_traps
trap 'code=$?; stop_sound; (exit "$code"); e2e_finish' EXIT

# poll SECONDS COMMAND...: until the command succeeds; 1 when time runs out.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

sink=tarvelin_test
# The session bus stays for the whole test; the sound server is started
# again after each time it is taken away.
dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$tmp/dbus.log" 2>&1 &
bus_pid=$!
poll 60 test -S "$XDG_RUNTIME_DIR/bus" || e2e_fail "dbus-daemon did not start: $(cat "$tmp/dbus.log")"
servers=0
start_server() {
  servers=$((servers + 1))
  local log="$tmp/server-$servers"
  pipewire >"$log.pipewire.log" 2>&1 &
  server_pids=($!)
  poll 60 test -S "$XDG_RUNTIME_DIR/pipewire-0" || e2e_fail "pipewire did not start: $(cat "$log.pipewire.log")"
  wireplumber >"$log.wireplumber.log" 2>&1 &
  server_pids+=($!)
  pipewire-pulse >"$log.pulse.log" 2>&1 &
  server_pids+=($!)
  poll 60 pactl info || e2e_fail "pipewire-pulse does not answer: $(cat "$log.pulse.log")"
  # A server that has only just started may answer "Not supported" until its
  # session manager is ready, so each step is polled.
  poll 60 pactl load-module module-null-sink sink_name="$sink" rate=48000 channels=2 ||
    e2e_fail "no null sink: $(pactl load-module module-null-sink sink_name="$sink" 2>&1)"
  poll 60 sh -c "pactl list short sinks | grep -q '$sink'" || e2e_fail "the null sink did not appear"
  poll 60 pactl set-default-sink "$sink" || e2e_fail "the null sink cannot be the default: $(pactl set-default-sink "$sink" 2>&1)"
}
stop_server() {
  local pid
  for pid in "${server_pids[@]}"; do e2e_stop "$pid"; done
  server_pids=()
}

# record FILE: the null sink's monitor, raw, until stop_recording.
bytes_per_second=$((48000 * 4))
# A small latency, so that the file grows as the sound comes, not in batches.
record() {
  rec=$1
  parec -d "$sink.monitor" --format=s16le --rate=48000 --channels=2 --latency-msec=20 >"$rec" 2>"$rec.log" &
  rec_pid=$!
  poll 60 test -s "$rec" || e2e_fail "parec records nothing: $(cat "$rec.log")"
}
stop_recording() {
  e2e_stop "$rec_pid"
  rec_pid=
}
recorded() { stat -c %s "$rec"; }
# wait_recorded FROM SECONDS: until the recording holds that much more.
wait_recorded() {
  local want=$(($1 + $2 * bytes_per_second)) end=$((SECONDS + 120))
  while [ "$(recorded)" -lt "$want" ]; do
    e2e_alive "$rec_pid" || e2e_fail "parec ended: $(cat "$rec.log")"
    [ "$SECONDS" -lt "$end" ] || e2e_fail "the recording did not grow by $2 s in 120 s"
    sleep 0.05
  done
}

# launch LABEL DATA_DIR ENV...: the game from the directory holding DATA_DIR
# with the sound driver ENV names (the stack's default without one), through
# e2e_launch; log, err and game_pid name its output and process.
launch() {
  local label=$1 dir=$2
  shift 2
  e2e_launch "$label" "$dir" env -u SDL_AUDIODRIVER "$@" "$bin"
  log=$E2E_LOG
  err=$E2E_ERR
  game_pid=$E2E_GAME_PID
}
# The end of the game's standard error, without ALSA's line for each retry.
errors() { grep -v '^ALSA lib' "$err" | tail -n 5 || true; }
e2e_menu_buttons "$root"
click_play() { e2e_game_click $play_at; }

# The playing streams while the game runs, one per line (see recording.py),
# once one has its format; every one must be the game's.
wait_streams() {
  local label=$1 end=$((SECONDS + 60))
  while :; do
    pw-dump >"$tmp/$label.pw-dump.json" 2>/dev/null || true
    streams=$(/usr/bin/python3 "$root/tests/e2e/recording.py" streams "$tmp/$label.pw-dump.json" 2>/dev/null || true)
    grep -q $'\t[0-9]*$' <<<"$streams" && break
    e2e_alive "$game_pid" || e2e_fail "$label: the game ended before its stream showed: $(errors)"
    [ "$SECONDS" -lt "$end" ] || e2e_fail "$label: no stream of the game after 60 s"
    sleep 0.1
  done
  local name
  while IFS=$'\t' read -r name _ _; do
    [ "$name" = Tarvelin ] || e2e_fail "$label: the stream shows as \"$name\" in volume mixers, not \"Tarvelin\": $streams"
  done <<<"$streams"
}

quit_game() {
  local label=$1
  e2e_game_key Alt_L+F4
  e2e_game_ended "$label"
  grep -qx 'Game closed~!' "$log" || e2e_fail "$label: no closing line"
}

# server_goes_away LABEL [LINE]: takes the sound server away under the running
# game, waits for the line on its standard error if one is given, then
# checks that the game still switches screens (Escape) and quits with 0.
server_goes_away() {
  local label=$1 line=${2:-} n end
  stop_server
  if [ -n "$line" ]; then
    end=$((SECONDS + 120))
    until grep -qF "$line" "$err"; do
      e2e_alive "$game_pid" || e2e_fail "$label: the game ended when the server went away: $(errors)"
      [ "$SECONDS" -lt "$end" ] || e2e_fail "$label: no \"$line\" 120 s after the server went away"
      sleep 0.1
    done
  fi
  n=$(($(e2e_states) + 1))
  e2e_until_switch "$n" e2e_game_key Escape
  quit_game "$label"
  e2e_ok "$label: the game plays on when the sound server goes away${line:+ (\"$line\")}, and quits with 0"
}

e2e_start_xvfb
start_server

# --- Stream names on the drivers beside the default one and ALSA.
if [ "$stack" = compat ]; then
  launch names-pipewire "$root" SDL_AUDIODRIVER=pipewire
  wait_streams names-pipewire
  quit_game names-pipewire
  e2e_ok "SDL2's PipeWire driver: the stream shows as Tarvelin"
fi

# --- Pitch through ALSA: a 1000 Hz tone as the menu music, a 1500 Hz one as
# the click, both made at the mixer's 22050 Hz.
tones="$tmp/tones"
mkdir -p "$tones"
cp -r "$root/data" "$tones/data"
sox -n -r 22050 -c 2 -b 16 "$tmp/music.wav" synth 4 sine 1000 vol 0.3
lame --quiet "$tmp/music.wav" "$tones/data/music_menu.mp3"
sox -n -r 22050 -c 1 -b 16 "$tmp/click.wav" synth 1.5 sine 1500 vol 0.3
oggenc -Q "$tmp/click.wav" -o "$tones/data/click.ogg"
# pitch_run LABEL DEVICE_RATE ENV...: the intro's music, then Play's click,
# recorded; sets tone_music and tone_click to their measured frequencies.
# DEVICE_RATE is the rate the stream must run at, or - for any (SDL2 asks
# for 44.1 kHz).
pitch_run() {
  local label=$1 device_rate=$2 rate start
  shift 2
  record "$tmp/$label.raw"
  launch "$label" "$tones" SDL_AUDIODRIVER=alsa AUDIODEV=pipewire "$@"
  wait_streams "$label"
  rate=$(grep -o $'\t[0-9]*$' <<<"$streams" | tr -d '\t' | head -n 1)
  [ "$device_rate" = - ] || [ "$rate" = "$device_rate" ] || e2e_fail "$label: the device runs at $rate Hz, expected $device_rate"
  e2e_wait_states 1
  wait_recorded "$(recorded)" 1
  e2e_until_switch 2 e2e_game_key Escape
  e2e_until_switch 3 click_play
  wait_recorded "$(recorded)" 1
  stop_recording
  local found
  found=$(/usr/bin/python3 "$root/tests/e2e/recording.py" tone "$rec" 48000 1000 1500)
  tone_music=$(sed -n 1p <<<"$found")
  tone_click=$(sed -n 2p <<<"$found")
  echo "  $label: device at $rate Hz, music $tone_music Hz, click $tone_click Hz"
}
# Within 0.5 %: a device at 48 kHz fed as if at 44.1 kHz is 8.8 % off.
in_tune() { awk -v f="$1" -v e="$2" 'BEGIN { exit !(f > e * 0.995 && f < e * 1.005) }'; }
if [ "$stack" = classic ]; then pitch_run alsa-22050 22050; else pitch_run alsa-22050 -; fi
in_tune "$tone_music" 1000 && in_tune "$tone_click" 1500 ||
  e2e_fail "through ALSA at the rate asked for the music plays at $tone_music Hz and the click at $tone_click Hz, not 1000 and 1500"
quit_game alsa-22050
e2e_ok "ALSA at the rate asked for: music at $tone_music Hz, click at $tone_click Hz (1000, 1500 made)"

# --- The walk, on the stack's default driver.
record "$tmp/walk.raw"
launch walk "$root"
wait_streams walk
e2e_ok "the default driver: the stream shows as Tarvelin ($(cut -f2 <<<"$streams" | head -n 1))"
# Each screen's part of the recording runs from the switch to it, as the game
# reports it, to the switch away; at least a second of each is recorded.
e2e_wait_states 1
intro_from=$(recorded)
wait_recorded "$intro_from" 1
e2e_until_switch 2 e2e_game_key Escape
menu_from=$(recorded)
wait_recorded "$menu_from" 1
e2e_until_switch 3 click_play
story_from=$(recorded)
wait_recorded "$story_from" 1
e2e_until_switch 4 e2e_game_key space
play_from=$(recorded)
wait_recorded "$play_from" "${PIPEWIRE_TEST_PLAY_SECONDS:-2}"
play_to=$(recorded)
/usr/bin/python3 "$root/tests/e2e/recording.py" levels "$rec" 48000 \
  "$intro_from:$menu_from" "$menu_from:$story_from" "$story_from:$play_from" "$play_from:$play_to" \
  >"$tmp/walk.levels"
i=0
for screen in intro menu story play; do
  i=$((i + 1))
  read -r _ _ rms _ peak _ dropouts _ seconds < <(sed -n "${i}p" "$tmp/walk.levels")
  echo "  $screen: $seconds s, RMS $rms dBFS, peak $peak dBFS, $dropouts drop-outs of 10 ms or more"
  awk -v r="$rms" 'BEGIN { exit !(r > -50) }' || e2e_fail "no sound on the $screen screen (RMS $rms dBFS)"
done
clipped=$(awk '/^clipped/ { print $2 }' "$tmp/walk.levels")
# From the intro on: before it, classic SDL's PulseAudio driver opens and
# closes an empty 8-bit stream to see whether a server answers, which
# PipeWire 0.3.65 plays as a full-scale click.
[ "$clipped" = 0 ] || e2e_fail "$clipped clipped samples in the walk's recording"
e2e_ok "walk: sound on the intro, menu, story and playing screens, no clipped sample"
stop_recording
server_goes_away "walk, default driver"

# --- ALSA with the device forced to 48 kHz, then without its server.
start_server
pitch_run alsa-48000 48000 PIPEWIRE_ALSA='{ alsa.rate = 48000 }'
in_tune "$tone_music" 1000 && in_tune "$tone_click" 1500 ||
  e2e_fail "through ALSA forced to 48 kHz the music plays at $tone_music Hz and the click at $tone_click Hz, not 1000 and 1500"
e2e_ok "ALSA forced to 48 kHz: music at $tone_music Hz, click at $tone_click Hz, as at 22050 Hz"
server_goes_away "ALSA" "the sound device stopped"

e2e_passed "pipewire_test [$stack]"
