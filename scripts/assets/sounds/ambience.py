# The places' backgrounds: the harbour and the savannah as seamless loops, streamed like the
# music (content/audio/*_loop.ogg),
# and the yard's one-off sounds that play over them at random (a hammer on steel, a ship's
# horn).
import math, random

from kit.sound import (RATE, bandpass, lowpass, mix_into, mul, noise, normalise, periodic, silence, tone, write_ogg,
                       write_wav)
from sounds.machines import clank

LOOP = 8.0


def swell(n, cycles, depth, phase=0.0):
    """A slow loudness change with a whole number of cycles in the loop."""
    return [1 - depth + depth * (0.5 + 0.5 * math.sin(2 * math.pi * cycles * i / n + phase)) for i in range(n)]


def harbour():
    """Water slapping at the quay in slow waves, and a wind far off."""
    n = int(LOOP * RATE)
    water = mul(periodic(lowpass, noise(LOOP, 601), 500), swell(n, 3, 0.8))
    slaps = mul(periodic(bandpass, noise(LOOP, 602), 1100, 1.5), swell(n, 5, 0.9, 1.0))
    wind = mul(periodic(lowpass, noise(LOOP, 603), 250), swell(n, 1, 0.5, 2.0))
    return normalise(mix_into(mix_into(water, slaps, level=0.5), wind, level=0.6), 0.4)


def savannah():
    """Wind through dry grass and crickets in the heat."""
    n = int(LOOP * RATE)
    wind = mul(periodic(bandpass, noise(LOOP, 611), 700, 0.7), swell(n, 2, 0.7))
    out = list(wind)
    rnd = random.Random(612)
    chirp_n = int(0.05 * RATE)
    chirp = mul(tone(4400, 0.05), [math.sin(math.pi * i / chirp_n) for i in range(chirp_n)])
    t = 0.0
    while t < LOOP:
        for k in range(3):   # a cricket calls in bursts of three
            mix_into(out, chirp, at=int((t + k * 0.07) * RATE), level=0.15, wrap=True)
        t += rnd.uniform(0.5, 1.1)
    return normalise(out, 0.4)


def hammer():
    out = silence(1.1)
    for k in range(3):
        mix_into(out, clank(880, 0.3, 621 + k), at=int(k * 0.33 * RATE), level=1.0 - 0.15 * k)
    return normalise(out, 0.5)


def horn():
    seconds = 2.4
    n = int(seconds * RATE)
    wave = [0.0] * n
    for f, level in ((98, 1.0), (147, 0.5)):   # a ship's two-tone horn
        mix_into(wave, tone(f, seconds, "saw"), level=level)
    env = [min(1.0, i / (0.25 * RATE)) * min(1.0, (n - i) / (0.6 * RATE)) for i in range(n)]
    return normalise(mul(lowpass(lowpass(wave, 900), 900), env), 0.5)


def generate():
    for name, make, serial in (("harbour", harbour, 1611), ("savannah", savannah, 1612)):
        loop = make()
        write_ogg(f"audio/{name}_loop.ogg", loop, loop, serial, quality=2)
    write_wav("audio/yard_hammer.wav", hammer())
    write_wav("audio/yard_horn.wav", horn())


if __name__ == "__main__":
    generate()
