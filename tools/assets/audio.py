"""Music and sound effects, synthesised with numpy and encoded with lame/oggenc.

The music loops are rendered circularly: notes that ring past the end of
the last bar are folded back onto the start, and the echo runs over three
copies of the loop with the middle one kept, so the seam has no jump."""

import os
import subprocess
import tempfile
import wave

import numpy as np

from .common import DATA

SR = 44100        # music is rendered here, then resampled once, offline
MIX_SR = 22050    # the mixer's own rate (and stereo): nothing is converted in play
SFX_SR = MIX_SR

# Levels. The game plays the menu music at full volume and the game music at
# 50 of 128 (-8.2 dB), and every effect at full volume on any of 64 channels,
# all added up with clipping at full scale. So the music is set by its
# loudness as heard and the effects by their peak: the game music at its
# peak plus EFFECTS_AT_ONCE of the loudest effect, all at their peaks at the
# same sample, stay below full scale (the data sweep checks this through the
# mixer). The heaviest scripted fights keep at most 7 effects sounding at once.
MUSIC_RMS_DB = -28.0          # both tracks, as heard in play
MUSIC_VOLUME = {"music_menu.mp3": 128, "music_game.mp3": 50}
EFFECTS_AT_ONCE = 8
EFFECT_PEAK = 0.1             # -20 dBFS


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def nn(name):
    """'A3', 'C#4', 'Bb2' -> MIDI number."""
    base = NAMES[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        base, rest = base + 1, rest[1:]
    elif rest[0] == "b":
        base, rest = base - 1, rest[1:]
    return 12 * (int(rest) + 1) + base


def env_adsr(n, sr, a, d, s, r, hold):
    """Attack/decay/sustain/release envelope; hold = seconds before release."""
    t = np.arange(n) / sr
    e = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    rel = np.clip((t - hold) / max(r, 1e-6), 0, None)
    return e * np.where(t > hold, np.clip(1 - rel, 0, 1) ** 2, 1.0)


def tone(freq, dur, sr, harmonics, a=0.01, d=0.2, s=0.6, r=0.3, detune=0.0, vib=0.0):
    n = int((dur + r) * sr)
    t = np.arange(n) / sr
    ph = 2 * np.pi * freq * t
    if vib:
        ph += vib * np.sin(2 * np.pi * 5.0 * t)
    out = np.zeros(n)
    for k, amp in enumerate(harmonics, start=1):
        out += amp * np.sin(k * ph)
        if detune:
            out += amp * 0.7 * np.sin(k * ph * (1 + detune))
    return out * env_adsr(n, sr, a, d, s, r, dur)


class Track:
    """A stereo loop of fixed length; sounds that run past the end wrap."""

    def __init__(self, seconds, sr=SR):
        self.sr = sr
        self.n = int(round(seconds * sr))
        self.buf = np.zeros((2, self.n))

    def add(self, start_s, sig, gain=1.0, pan=0.0):
        i0 = int(round(start_s * self.sr)) % self.n
        tail = min(len(sig), int(0.005 * self.sr))
        sig = sig.copy()
        sig[len(sig) - tail:] *= np.linspace(1, 0, tail)  # no cut-off clicks
        l, r = gain * np.cos((pan + 1) * np.pi / 4), gain * np.sin((pan + 1) * np.pi / 4)
        pos = 0
        while pos < len(sig):
            j = (i0 + pos) % self.n
            m = min(len(sig) - pos, self.n - j)
            self.buf[0, j:j + m] += l * sig[pos:pos + m]
            self.buf[1, j:j + m] += r * sig[pos:pos + m]
            pos += m

    def echo(self, delay_s, feedback, mix, cross=True):
        """Feedback delay, run over three copies so the loop's tail is right."""
        d = int(delay_s * self.sr)
        x = np.concatenate([self.buf] * 3, axis=1)
        y = np.zeros_like(x)
        n = x.shape[1]
        for k in range(0, n, d):
            seg = slice(k, min(k + d, n))
            m = seg.stop - seg.start
            y[:, seg] = x[:, seg]
            if k >= d:
                prev = y[:, k - d:k - d + m]
                y[:, seg] += feedback * (prev[::-1] if cross else prev)
        wet = y - x
        self.buf = self.buf + mix * wet[:, self.n:2 * self.n]


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def smooth(x, taps):
    """Cheap low-pass: moving average over `taps` samples."""
    k = np.ones(taps) / taps
    return np.convolve(x, k, mode="same")


def highpass(x, taps):
    return x - smooth(x, taps)


# ---------------------------------------------------------------- instruments

def pad(freq, dur, sr=SR):
    return tone(freq, dur, sr, [1, 0.35, 0.18, 0.08], a=1.2, d=2.0, s=0.8, r=1.6, detune=0.004)


def pluck(freq, dur, sr=SR, bright=1.0):
    return tone(freq, dur, sr, [1, 0.5 * bright, 0.25 * bright, 0.12 * bright], a=0.004, d=0.35,
                s=0.0, r=0.4)


def bell(freq, dur, sr=SR):
    n = int((dur + 2.0) * sr)
    t = np.arange(n) / sr
    sig = (np.sin(2 * np.pi * freq * t) + 0.4 * np.sin(2 * np.pi * freq * 2.76 * t) * np.exp(-t * 3)
           + 0.2 * np.sin(2 * np.pi * freq * 5.4 * t) * np.exp(-t * 6))
    return sig * np.exp(-t * 1.6) * np.minimum(1, t / 0.003)


def sub_bass(freq, dur, sr=SR):
    return tone(freq, dur, sr, [1, 0.25, 0.05], a=0.05, d=0.5, s=0.8, r=0.5)


def synth_bass(freq, dur, sr=SR):
    return tone(freq, dur, sr, [1, 0.6, 0.4, 0.25, 0.15, 0.1], a=0.003, d=0.12, s=0.5, r=0.06)


def lead(freq, dur, sr=SR):
    return tone(freq, dur, sr, [1, 0, 0.33, 0, 0.2, 0, 0.14], a=0.004, d=0.1, s=0.55, r=0.08,
                vib=0.0)


def kick(sr=SR):
    n = int(0.35 * sr)
    t = np.arange(n) / sr
    f = 45 + 110 * np.exp(-t * 30)
    ph = 2 * np.pi * np.cumsum(f) / sr
    return np.sin(ph) * np.exp(-t * 9) + 0.3 * noise(n, 1) * np.exp(-t * 200)


def snare(sr=SR):
    n = int(0.25 * sr)
    t = np.arange(n) / sr
    body = np.sin(2 * np.pi * 190 * t) * np.exp(-t * 30)
    return 0.6 * body + 0.7 * highpass(noise(n, 2), 6) * np.exp(-t * 16)


def hat(sr=SR, open_=False):
    n = int((0.18 if open_ else 0.05) * sr)
    t = np.arange(n) / sr
    return highpass(noise(n, 3 if open_ else 4), 3) * np.exp(-t * (18 if open_ else 70))


# --------------------------------------------------------------------- music

def music_menu():
    bpm, bars = 76, 16
    beat = 60.0 / bpm
    bar = 4 * beat
    trk = Track(bars * bar)
    # i - VI - III - VII in A minor, one chord per bar.
    prog = [["A2", "A3", "C4", "E4"], ["F2", "F3", "A3", "C4"], ["C3", "G3", "C4", "E4"],
            ["G2", "G3", "B3", "D4"]]
    arp_pat = [0, 2, 1, 3, 2, 1, 3, 2]
    melody = {2: [(0, "E5", 1.5), (2, "D5", 1), (3, "C5", 1)],
              3: [(0, "B4", 3)],
              6: [(0, "C5", 1.5), (1.5, "D5", 0.5), (2, "E5", 2)],
              7: [(0, "D5", 2), (2, "B4", 2)],
              10: [(0, "A5", 1.5), (2, "G5", 1), (3, "E5", 1)],
              11: [(0, "D5", 3)],
              14: [(0, "E5", 1), (1, "C5", 1), (2, "D5", 1), (3, "B4", 1)],
              15: [(0, "A4", 3.5)]}
    for b in range(bars):
        chord = prog[b % 4]
        t0 = b * bar
        trk.add(t0, sub_bass(note_hz(nn(chord[0])), bar * 0.95), 0.32)
        for k, nm in enumerate(chord[1:]):
            trk.add(t0, pad(note_hz(nn(nm)), bar * 0.9), 0.075, pan=(-0.5, 0.0, 0.5)[k])
        if b >= 2:  # the arpeggio joins after two bars of pad
            for i, idx in enumerate(arp_pat):
                freq = note_hz(nn(chord[1:][idx % 3]) + (12 if idx == 3 else 0))
                trk.add(t0 + i * beat / 2, pluck(freq, beat / 2, bright=0.6), 0.09,
                        pan=0.35 if i % 2 else -0.35)
        for off, nm, dur in melody.get(b, []):
            trk.add(t0 + off * beat, bell(note_hz(nn(nm)), dur * beat), 0.13, pan=0.1)
    trk.echo(beat * 0.75, 0.42, 0.45)
    return trk


def music_game():
    bpm, bars = 128, 24
    beat = 60.0 / bpm
    bar = 4 * beat
    trk = Track(bars * bar)
    # A minor: i - VI - VII - v, driving eighths.
    roots = ["A1", "F1", "G1", "E1"]
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"], ["E3", "G#3", "B3"]]
    k_, s_, h_, ho = kick(), snare(), hat(), hat(open_=True)
    lead_riff = [("A4", 0, 0.5), ("C5", 0.5, 0.5), ("E5", 1, 0.5), ("A5", 1.5, 1), ("G5", 2.5, 0.5),
                 ("E5", 3, 1)]
    lead_riff2 = [("F5", 0, 0.5), ("E5", 0.5, 0.5), ("C5", 1, 1), ("D5", 2, 0.5), ("E5", 2.5, 0.5),
                  ("B4", 3, 1)]
    for b in range(bars):
        t0 = b * bar
        sec = b // 8           # 0 groove, 1 lead, 2 lift
        root = nn(roots[b % 4])
        for i in range(8):
            nt = root + (12 if i in (3, 6) else 0)
            trk.add(t0 + i * beat / 2, synth_bass(note_hz(nt), beat / 2 * 0.8), 0.2)
        for q in range(4):
            trk.add(t0 + q * beat, k_, 0.55)
            trk.add(t0 + q * beat + beat / 2, ho if (q == 3 and b % 2) else h_, 0.16,
                    pan=0.3)
            if q in (1, 3):
                trk.add(t0 + q * beat, s_, 0.3, pan=-0.1)
            if sec >= 1:
                trk.add(t0 + q * beat + beat / 4, h_, 0.07, pan=-0.3)
                trk.add(t0 + q * beat + 3 * beat / 4, h_, 0.07, pan=-0.3)
        ch = chords[b % 4]
        for i in range(16):  # sixteenth arpeggio
            nm = ch[(i * 2 + i // 4) % 3]
            freq = note_hz(nn(nm) + (12 if (sec == 2 and i % 4 == 3) else 0))
            trk.add(t0 + i * beat / 4, pluck(freq, beat / 4, bright=1.2),
                    0.05 if sec == 0 else 0.065, pan=0.45 if i % 2 else -0.45)
        if sec >= 1:
            riff = lead_riff if b % 2 == 0 else lead_riff2
            shift = 0 if sec == 1 else 12 if b % 4 == 3 else 0
            for nm, off, dur in riff:
                trk.add(t0 + off * beat, lead(note_hz(nn(nm) + shift - 12), dur * beat * 0.9),
                        0.085, pan=0.1)
        if b % 8 == 7:  # fill on the last beat of each section
            for j in range(4):
                trk.add(t0 + 3 * beat + j * beat / 4, s_, 0.18 + 0.04 * j, pan=-0.1)
    trk.echo(beat * 0.75, 0.3, 0.22)
    # Gentle saturation tames the kick's peaks, which leaves more room for
    # the effects above it.
    x = trk.buf / np.max(np.abs(trk.buf))
    trk.buf = np.tanh(2.2 * x) / np.tanh(2.2)
    return trk


# ------------------------------------------------------------------- effects

def sfx_click(sr=SFX_SR):
    n = int(0.06 * sr)
    t = np.arange(n) / sr
    return (np.sin(2 * np.pi * 1900 * t) * np.exp(-t * 160) +
            0.4 * np.sin(2 * np.pi * 3800 * t) * np.exp(-t * 260) +
            0.3 * highpass(noise(n, 11), 2) * np.exp(-t * 400))


def sfx_zap(sr=SFX_SR):
    n = int(0.32 * sr)
    t = np.arange(n) / sr
    f = 300 + 2600 * np.exp(-t * 14)
    ph = 2 * np.pi * np.cumsum(f) / sr
    sq = np.sign(np.sin(ph)) * 0.5 + 0.5 * np.sin(ph * 2.01)
    crackle = (noise(n, 12) > 0.93) * noise(n, 13)
    return (0.7 * sq + 0.5 * crackle) * np.exp(-t * 9) * np.minimum(1, t / 0.002)


def sfx_hiss(sr=SFX_SR):
    n = int(0.42 * sr)
    t = np.arange(n) / sr
    hiss = highpass(noise(n, 14), 4) * np.minimum(1, t / 0.03) * np.exp(-t * 7)
    bite_t = np.clip(t - 0.05, 0, None)
    bite = np.sin(2 * np.pi * (150 - 60 * bite_t) * bite_t) * np.exp(-bite_t * 35) * (t > 0.05)
    chomp = smooth(noise(n, 15), 6) * np.exp(-bite_t * 50) * (t > 0.05)
    return 0.55 * hiss + 0.8 * bite + 0.8 * chomp


def sfx_boom(sr=SFX_SR):
    n = int(1.3 * sr)
    t = np.arange(n) / sr
    f = 38 + 80 * np.exp(-t * 6)
    ph = 2 * np.pi * np.cumsum(f) / sr
    boom = np.sin(ph) * np.exp(-t * 3.2)
    rumble = smooth(noise(n, 16), 20) * np.exp(-t * 2.5) * 3
    g = np.random.default_rng(17)
    crack = np.zeros(n)
    for _ in range(38):
        i = int(g.uniform(0, 0.9) ** 1.8 * n)
        m = int(0.008 * sr)
        burst = noise(m, int(g.integers(1000))) * np.exp(-np.arange(m) / (0.0015 * sr))
        crack[i:i + m] += burst[:n - i] * g.uniform(0.3, 1.0) * np.exp(-i / sr * 2)
    return 0.9 * boom + 0.5 * rumble + 0.6 * crack


def sfx_refused(sr=SFX_SR):
    """Two short low buzzes, the second a step lower: "no". Nothing else in
    the mix sits this low with this hard an edge, so it is told apart at once
    from the clicks above it."""
    n = int(0.24 * sr)
    t = np.arange(n) / sr
    out = np.zeros(n)
    for start, freq in ((0.0, 196.0), (0.12, 147.0)):
        m = int(0.1 * sr)
        i = int(start * sr)
        tt = np.arange(m) / sr
        ph = 2 * np.pi * freq * tt
        body = np.sign(np.sin(ph)) * 0.6 + 0.4 * np.sin(3 * ph)
        env = np.minimum(1, tt / 0.004) * np.minimum(1, (0.1 - tt) / 0.02)
        out[i:i + m] += smooth(body, 3) * env
    return out


def sfx_ack(sr=SFX_SR):
    """A soft rising two-note blip: the order is taken."""
    n = int(0.09 * sr)
    t = np.arange(n) / sr
    f = np.where(t < 0.035, 880.0, 1320.0)
    ph = 2 * np.pi * np.cumsum(f) / sr
    return np.sin(ph) * np.minimum(1, t / 0.003) * np.exp(-t * 28)


# -------------------------------------------------------------------- output

def _normalise(x, peak):
    x = x - np.mean(x, axis=-1, keepdims=True)
    return x * (peak / np.max(np.abs(x)))


def _to_loudness(x, name):
    """Scales a track so that, at the volume the game plays it, its RMS is
    MUSIC_RMS_DB."""
    x = x - np.mean(x, axis=-1, keepdims=True)
    heard = 20 * np.log10(MUSIC_VOLUME[name] / 128.0)
    x = x * (10 ** ((MUSIC_RMS_DB - heard) / 20) / np.sqrt(np.mean(x ** 2)))
    # Headroom for the resampler and the decoder, which clamps at full scale.
    assert np.max(np.abs(x)) < 0.9, (name, np.max(np.abs(x)))
    return x


def _write_wav(path, x, sr):
    data = np.atleast_2d(x)
    pcm = np.clip(np.round(data.T * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[0])
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def _fade_edges(x, sr, ms):
    """Short raised-cosine fades: the decoder's padding at the seam is then
    a brief dip, not a click."""
    n = int(sr * ms / 1000)
    ramp = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n))
    x = x.copy()
    x[..., :n] *= ramp
    x[..., -n:] *= ramp[::-1]
    return x


def _to_mix_rate(x, sr, tmp):
    """Resample a loop to the mixer's rate with sox's steep filter. Run over
    three copies and keep the middle one, so the filter sees the loop's own
    neighbours at the seam instead of silence."""
    src = os.path.join(tmp, "loop.wav")
    dst = os.path.join(tmp, "loop22.wav")
    _write_wav(src, np.concatenate([x] * 3, axis=1), sr)
    subprocess.run(["sox", "-R", src, "-r", str(MIX_SR), dst, "rate", "-v"], check=True)
    with wave.open(dst, "rb") as w:
        pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    y = pcm.reshape(-1, x.shape[0]).T / 32767.0
    n = y.shape[1] // 3
    return y[:, n:2 * n]


def _mp3(name, trk):
    with tempfile.TemporaryDirectory() as tmp:
        x = _fade_edges(_to_mix_rate(_to_loudness(trk.buf, name), trk.sr, tmp), MIX_SR, 12)
        wav = os.path.join(tmp, "in.wav")
        _write_wav(wav, x, MIX_SR)
        # 22.05 kHz stereo (MPEG-2 layer III), so SDL_mixer never converts a
        # decoded frame. 96 kbit/s at this rate is ample; the low-pass sits
        # just under the 11 kHz Nyquist limit. Constant bit rate, no Xing/Info
        # frame (an old decoder would play it as silence) and no ID3 tag, so
        # the file depends only on the samples.
        subprocess.run(["lame", "--silent", "-t", "--cbr", "-b", "96", "-m", "j", "-q", "2",
                        "--lowpass", "10", "--resample", "22.05", wav,
                        os.path.join(DATA, name)], check=True)


def _ogg(name, x, serial, drive, peak=EFFECT_PEAK):
    """drive: soft saturation, which lowers an effect's peaks against its
    body, so it is heard over the music at the low peak that leaves room
    for several at once. peak: the decoded peak, at most EFFECT_PEAK."""
    x = _normalise(x, 1.0)
    x = np.tanh(drive * x) / np.tanh(drive)
    x = _fade_edges(_normalise(x, 0.9), SFX_SR, 2)
    # Stereo at the mixer's rate: the chunk loads without any conversion.
    x = np.stack([x, x])
    out = os.path.join(DATA, name)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        _write_wav(wav, x, SFX_SR)
        raw = os.path.join(tmp, "trim.wav")
        # Trim trailing near-silence; -R keeps sox deterministic.
        subprocess.run(["sox", "-R", wav, raw, "reverse", "silence", "1", "0.005", "0.2%",
                        "reverse"], check=True)
        # The encoder's ringing lifts a saturated effect's peak by up to 3 dB,
        # so the level is set from what an encoded try decodes to.
        gain = peak / 0.9
        for _ in range(3):
            level = os.path.join(tmp, "level.wav")
            subprocess.run(["sox", "-R", raw, level, "vol", "%.6f" % gain], check=True)
            subprocess.run(["oggenc", "--quiet", "-q", "5", "--serial", str(serial), "-o", out,
                            level], check=True)
            gain *= peak / _decoded_peak(out)


def _decoded_peak(path):
    raw = subprocess.run(["sox", "-D", path, "-t", "raw", "-e", "signed", "-b", "16", "-"],
                         check=True, capture_output=True).stdout
    return np.max(np.abs(np.frombuffer(raw, dtype="<i2").astype(float))) / 32768.0


def build():
    _ogg("click.ogg", sfx_click(), 101, drive=2.0)
    _ogg("electron_attack.ogg", sfx_zap(), 102, drive=3.0)
    _ogg("oxygen_attack.ogg", sfx_hiss(), 103, drive=3.0)
    _ogg("building_destroyed.ogg", sfx_boom(), 104, drive=3.0)
    _ogg("refused.ogg", sfx_refused(), 105, drive=1.5)
    # Heard with every order, so it stays below the others.
    _ogg("ack.ogg", sfx_ack(), 106, drive=1.5, peak=0.6 * EFFECT_PEAK)
    _mp3("music_menu.mp3", music_menu())
    _mp3("music_game.mp3", music_game())
    effects = max(_decoded_peak(os.path.join(DATA, n)) for n in
                  ("click.ogg", "electron_attack.ogg", "oxygen_attack.ogg",
                   "building_destroyed.ogg", "refused.ogg", "ack.ogg"))
    for name, volume in MUSIC_VOLUME.items():
        worst = _decoded_peak(os.path.join(DATA, name)) * volume / 128 + EFFECTS_AT_ONCE * effects
        assert worst < 1.0, (name, worst)
