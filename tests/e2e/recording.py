#!/usr/bin/python3
"""Figures of a recorded stream: signed 16-bit little-endian stereo, raw.

  recording.py levels RAW RATE FROM:TO...   one line per byte range: its RMS
      and peak in dBFS and its drop-outs (runs of 10 ms or more of digital
      silence in both channels, after the range's first 300 ms), then a line
      with the clipped samples (at full scale) from the first range's start
      to the last one's end.
  recording.py tone RAW RATE HZ...          for each expected tone, the
      strongest frequency within 10 % of it, in Hz.
  recording.py streams DUMP                 for each playing stream in a
      pw-dump file: application name, media name and rate (- before its
      format is set), tab-separated.
"""
import json
import sys

import numpy as np


def samples(path):
    data = np.fromfile(path, dtype="<i2")
    return data[: len(data) // 2 * 2].reshape(-1, 2)


def dbfs(value):
    return 20 * np.log10(max(value, 1e-9) / 32768.0)


def dropouts(frames, rate):
    quiet = np.all(np.abs(frames.astype(np.int32)) <= 1, axis=1)
    run, count, shortest = 0, 0, rate // 100
    for q in quiet[int(rate * 0.3):]:
        if q:
            run += 1
            if run == shortest:
                count += 1
        else:
            run = 0
    return count


def levels(path, rate, ranges):
    frames = samples(path)
    for r in ranges:
        start, end = (int(v) // 4 for v in r.split(":"))
        part = frames[start:end].astype(np.float64)
        if len(part) == 0:
            print(f"{r} empty")
            continue
        rms = np.sqrt(np.mean(part**2))
        peak = np.max(np.abs(part))
        print(f"{r} rms {dbfs(rms):.1f} peak {dbfs(peak):.1f} dropouts {dropouts(frames[start:end], rate)}"
              f" seconds {len(part) / rate:.2f}")
    first, last = int(ranges[0].split(":")[0]) // 4, int(ranges[-1].split(":")[1]) // 4
    span = frames[first:last]
    clipped = int(np.count_nonzero((span == 32767) | (span == -32768)))
    print(f"clipped {clipped}")


def tone(path, rate, expected):
    frames = samples(path).astype(np.float64)
    mono = frames[:, 0] + frames[:, 1]
    spectrum = np.abs(np.fft.rfft(mono * np.hanning(len(mono))))
    freqs = np.fft.rfftfreq(len(mono), 1.0 / rate)
    for hz in expected:
        band = (freqs >= hz * 0.9) & (freqs <= hz * 1.1)
        print(f"{freqs[band][np.argmax(spectrum[band])]:.1f}")


def streams(path):
    with open(path) as f:
        objects = json.load(f)
    for o in objects:
        info = o.get("info") or {}
        props = info.get("props") or {}
        if props.get("media.class") != "Stream/Output/Audio":
            continue
        formats = (info.get("params") or {}).get("Format") or [{}]
        rate = formats[0].get("rate", "-")
        print(f"{props.get('application.name', '')}\t{props.get('media.name', '')}\t{rate}")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "streams":
        streams(sys.argv[2])
        return
    what, path, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if what == "levels":
        levels(path, rate, sys.argv[4:])
    elif what == "tone":
        tone(path, rate, [float(v) for v in sys.argv[4:]])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
