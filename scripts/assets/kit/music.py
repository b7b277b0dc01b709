# A small sequencer for the looping music: instruments rendered once per pitch and length
# (cached), notes placed on a beat grid and mixed with wrap-around, so each track is a loop
# whose tails ring on into its start and whose seam is silent by construction.
import math, random

from .sound import RATE, decay, lowpass, midi, mix_into, mul, noise, tone

_cache = {}


def _cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def kick():
    def make():
        n = int(0.35 * RATE)
        body = tone(lambda t: 45 + 90 * math.exp(-t * 30), 0.35)
        return mul(body, decay(n, 0.3))
    return _cached("kick", make)


def snare():
    def make():
        n = int(0.25 * RATE)
        rattle = mul(lowpass(noise(0.25, 701), 7000), decay(n, 0.12))
        body = mul(tone(190, 0.25, "triangle"), decay(n, 0.06))
        return mix_into(rattle, body, level=0.6)
    return _cached("snare", make)


def hat(open_=False):
    def make():
        length = 0.25 if open_ else 0.05
        n = int(length * RATE)
        hiss = noise(length, 702 + open_)
        hiss = [x - y for x, y in zip(hiss, lowpass(hiss, 6000))]
        return mul(hiss, decay(n, length * 0.8))
    return _cached(("hat", open_), make)


def bass(note, seconds):
    def make():
        n = int(seconds * RATE)
        f = midi(note)
        wave = mix_into(tone(f, seconds, "triangle"), tone(f * 2, seconds), level=0.25)
        env = [min(1.0, i / 200) * (1 - 0.5 * i / n) * min(1.0, (n - i) / 400) for i in range(n)]
        return mul(lowpass(wave, 900), env)
    return _cached(("bass", note, seconds), make)


def pluck(note, seconds, damping=0.996):
    """A plucked string (Karplus-Strong): a burst of seeded noise circulating in a delay line
    that averages neighbours, so the high partials die first."""
    def make():
        period = max(2, int(round(RATE / midi(note))))
        rnd = random.Random(note * 7 + 3)
        line = [rnd.uniform(-1, 1) for _ in range(period)]
        n, out = int(seconds * RATE), []
        for i in range(n):
            j = i % period
            x = line[j]
            out.append(x)
            line[j] = damping * 0.5 * (x + line[(j + 1) % period])
        fade = int(0.01 * RATE)
        return [x * min(1.0, (n - i) / fade) for i, x in enumerate(out)]
    return _cached(("pluck", note, seconds, damping), make)


def pad(notes, seconds, cutoff=1200):
    """Detuned saws through a low-pass, swelling in and out: one chord."""
    def make():
        n = int(seconds * RATE)
        out = [0.0] * n
        for note in notes:
            for detune in (-0.12, 0.12):
                mix_into(out, tone(midi(note + detune), seconds, "saw", phase=note * 0.37 + detune), level=0.2)
        att, rel = int(0.25 * RATE), int(0.4 * RATE)
        env = [min(1.0, i / att) * min(1.0, (n - i) / rel) for i in range(n)]
        return mul(lowpass(lowpass(out, cutoff), cutoff), env)
    return _cached(("pad", tuple(notes), seconds, cutoff), make)


def bell(note, seconds):
    def make():
        n = int(seconds * RATE)
        out = [0.0] * n
        for ratio, level, life in ((1, 1.0, 0.8), (2, 0.4, 0.5), (3.98, 0.2, 0.25)):
            mix_into(out, mul(tone(midi(note) * ratio, seconds), decay(n, seconds * life)), level=level)
        return out
    return _cached(("bell", note, seconds), make)


class Song:
    """`bars` bars of 4/4 at `bpm`; parts are placed by beat and panned -1 (left) .. 1 (right)."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.frames = int(round(bars * 4 * self.beat * RATE))
        self.left, self.right = [0.0] * self.frames, [0.0] * self.frames

    def seconds(self, beats):
        return beats * self.beat

    def add(self, sound, beat, level=1.0, pan=0.0):
        at = int(round(beat * self.beat * RATE))
        angle = (pan + 1) * math.pi / 4
        mix_into(self.left, sound, at, level * math.cos(angle), wrap=True)
        mix_into(self.right, sound, at, level * math.sin(angle), wrap=True)

    def master(self, peak=0.85):
        """Gentle limiting and a common normalisation of both channels."""
        left = [math.tanh(x * 1.2) for x in self.left]
        right = [math.tanh(x * 1.2) for x in self.right]
        m = max(max(abs(x) for x in left), max(abs(x) for x in right))
        return [x * peak / m for x in left], [x * peak / m for x in right]
