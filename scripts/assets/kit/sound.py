# Sound synthesis at 44.1 kHz: oscillators, envelopes, seeded noise, simple filters, and
# output as 16-bit WAV (effects) or Ogg Vorbis through oggenc (music). Signals are lists of
# floats in -1..1; stereo is a pair of lists.
import math, os, random, struct, subprocess, tempfile, wave

from . import paths

RATE = 44100
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(freq, seconds, shape="sine", phase=0.0):
    """An oscillator; `freq` a number or a function of time (a glide)."""
    n = int(round(seconds * RATE))
    out, ph = [0.0] * n, phase
    f = freq if callable(freq) else (lambda t, k=freq: k)
    for i in range(n):
        ph += f(i / RATE) / RATE
        x = ph - math.floor(ph)
        out[i] = (math.sin(TAU * x) if shape == "sine" else
                  2 * x - 1 if shape == "saw" else
                  (1.0 if x < 0.5 else -1.0) if shape == "square" else
                  1 - 4 * abs(x - 0.5))   # triangle
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) for _ in range(int(round(seconds * RATE)))]


def envelope(n, attack, decay, sustain=0.0, release=0.0, hold=None):
    """Attack, decay to `sustain`, hold (the rest, or `hold` seconds), release; times in seconds."""
    a, d, r = int(attack * RATE), int(decay * RATE), int(release * RATE)
    h = n - a - d - r if hold is None else int(hold * RATE)
    out = []
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1 - (1 - sustain) * (i - a) / d
        elif i < a + d + h:
            v = sustain
        else:
            v = sustain * max(0.0, 1 - (i - a - d - h) / r) if r else 0.0
        out.append(v)
    return out


def decay(n, seconds):
    """An exponential fall to 1/1000 over `seconds`, with a 2 ms rise so nothing clicks."""
    k = math.log(1000) / (seconds * RATE)
    rise = int(0.002 * RATE)
    return [math.exp(-k * i) * min(1.0, i / rise) for i in range(n)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, k):
    return [x * k for x in a]


def mix_into(dst, src, at=0, level=1.0, wrap=False):
    """Adds `src` into `dst` from sample `at`; with `wrap` whatever runs past the end comes in
    again at the start (a loop that is seamless by construction)."""
    n = len(dst)
    at %= n if wrap else max(n, 1)
    while src:
        end = min(n, at + len(src))
        k = end - at
        if k > 0:
            dst[at:end] = [x + y * level for x, y in zip(dst[at:end], src)]
        if not wrap:
            break
        src, at = src[k:], 0
    return dst


def periodic(filter_, a, *args):
    """A stateful filter run over a loop as if it had always been looping: run over two
    turns, the second kept, so the output's end joins its start."""
    return filter_(a + a, *args)[len(a):]


def lowpass(a, cutoff):
    """One-pole low-pass at `cutoff` Hz (a number or a function of the sample index)."""
    out, y = [], 0.0
    for i, x in enumerate(a):
        c = cutoff(i) if callable(cutoff) else cutoff
        k = 1 - math.exp(-TAU * c / RATE)
        y += (x - y) * k
        out.append(y)
    return out


def highpass(a, cutoff):
    lo = lowpass(a, cutoff)
    return [x - y for x, y in zip(a, lo)]


def bandpass(a, centre, q):
    """A biquad band-pass (constant peak gain) at `centre` Hz."""
    w = TAU * centre / RATE
    alpha = math.sin(w) / (2 * q)
    b0, b2, a0, a1, a2 = alpha, -alpha, 1 + alpha, -2 * math.cos(w), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in a:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def normalise(a, peak=0.9):
    m = max((abs(x) for x in a), default=0.0)
    return gain(a, peak / m) if m > 0 else a


def soft_clip(a, drive=1.0):
    return [math.tanh(x * drive) for x in a]


def loop_crossfade(a, fade):
    """A loop of len(a) - fade samples whose end runs into its start without a jump: the last
    `fade` samples are blended into the first ones."""
    f = int(fade * RATE)
    n = len(a) - f
    out = a[:n]
    for i in range(f):
        t = i / f
        out[i] = a[n + i] * math.cos(t * math.pi / 2) + a[i] * math.sin(t * math.pi / 2)
    return out


def _pcm(samples):
    return struct.pack(f"<{len(samples)}h", *(max(-32767, min(32767, int(round(x * 32767)))) for x in samples))


def write_wav(rel, left, right=None):
    """16-bit PCM at 44.1 kHz under content/, mono or stereo."""
    path = paths.out(rel)
    frames = left if right is None else [s for pair in zip(left, right) for s in pair]
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if right is None else 2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(_pcm(frames))
    return path


def write_ogg(rel, left, right, serial, quality=4):
    """Ogg Vorbis under content/, encoded by oggenc with a fixed stream serial number so the
    same samples always give the same file."""
    path = paths.out(rel)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        frames = [s for pair in zip(left, right) for s in pair]
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(_pcm(frames))
        subprocess.run(["oggenc", "-Q", "-s", str(serial), "-q", str(quality), "-o", path, wav], check=True)
    return path


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)
