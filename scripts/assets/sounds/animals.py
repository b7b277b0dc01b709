# The animals (content/audio/): the lion's roar on the savannah and the gulls over the
# harbour.
import math, random

from kit.sound import RATE, bandpass, decay, lowpass, mix_into, mul, noise, normalise, silence, tone, write_wav


def lion_roar():
    """A growled source gliding down in pitch, shaped by three formants of a big throat."""
    seconds = 2.2
    n = int(seconds * RATE)
    rnd = random.Random(501)
    wobble = [rnd.uniform(-1, 1) for _ in range(64)]
    def pitch(t):
        i = t / seconds * 63
        j = int(i)
        jitter = wobble[j] + (wobble[min(j + 1, 63)] - wobble[j]) * (i - j)
        return 150 - 60 * (t / seconds) + 12 * jitter
    source = tone(pitch, seconds, "saw")
    growl = [0.65 + 0.35 * math.sin(2 * math.pi * 27 * i / RATE) for i in range(n)]
    source = mix_into(mul(source, growl), lowpass(noise(seconds, 502), 3000), level=0.35)
    voiced = [0.0] * n
    for centre, q, level in ((320, 3, 1.0), (850, 4, 0.7), (2300, 5, 0.3)):
        mix_into(voiced, bandpass(source, centre, q), level=level)
    env = [min(1.0, (i / (0.35 * RATE)) ** 1.5) * (1 - i / n) ** 1.2 for i in range(n)]
    return normalise(mul(voiced, env), 0.9)


def gull():
    out = silence(1.2)
    for k, (start, f0) in enumerate(((0.0, 1900), (0.32, 2050), (0.62, 1750))):
        d = 0.24
        n = int(d * RATE)
        call = tone(lambda t, f0=f0: f0 * (1.0 - 0.35 * t / d) + 250 * math.sin(math.pi * t / d), d, "triangle")
        env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
        mix_into(out, bandpass(mul(call, env), 2000, 0.8), at=int(start * RATE), level=1.0 - 0.2 * k)
    return normalise(out, 0.5)


def generate():
    write_wav("audio/lion_roar.wav", lion_roar())
    write_wav("audio/yard_gull.wav", gull())


if __name__ == "__main__":
    generate()
