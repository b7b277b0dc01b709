# The machines (content/audio/): the truck's diesel and the crane's motor as seamless loops
# (NAME_loop.wav), and the clank of the crane's hook.
import math, random

from kit.sound import (RATE, bandpass, decay, gain, lowpass, mix_into, mul, noise, normalise, periodic, silence,
                       soft_clip, tone, write_wav)

LOOP = 2.0   # seconds; a whole number of every periodic part fits in it


def engine_loop():
    """A diesel at a fast idle: a firing pulse 30 times a second, each a little different,
    through the exhaust's low-pass, with a rattle riding on it."""
    out, rnd = silence(LOOP), random.Random(301)
    period = RATE // 30
    pulse_len = int(0.03 * RATE)
    for k in range(len(out) // period):
        pulse = mul(tone(55 + rnd.uniform(-3, 3), 0.03, "saw"), decay(pulse_len, 0.02))
        mix_into(out, pulse, at=k * period, level=0.8 + rnd.uniform(-0.2, 0.2), wrap=True)
    rumble = periodic(lowpass, out, 350)
    rattle = mul(periodic(bandpass, noise(LOOP, 302), 1800, 2.0),
                 [0.5 + 0.5 * math.sin(2 * math.pi * 30 * i / RATE) for i in range(len(out))])
    body = mix_into(gain(rumble, 3.0), rattle, level=0.12)
    return normalise(soft_clip(body, 1.5), 0.6)


def crane_motor():
    """An electric hoist: a mains hum, a motor whine with a slow wobble, gear chatter."""
    n = int(LOOP * RATE)
    hum = [0.5 * math.sin(2 * math.pi * 100 * i / RATE) + 0.25 * math.sin(2 * math.pi * 200 * i / RATE)
           for i in range(n)]
    whine = [math.sin(2 * math.pi * (620 * i / RATE + 4 * math.sin(2 * math.pi * 1.5 * i / RATE) / (2 * math.pi)))
             for i in range(n)]
    gears = mul(periodic(bandpass, noise(LOOP, 311), 2400, 3.0),
                [0.6 + 0.4 * math.sin(2 * math.pi * 24 * i / RATE) for i in range(n)])
    out = mix_into(mix_into(hum, whine, level=0.25), gears, level=0.3)
    return normalise(periodic(lowpass, out, 5000), 0.5)


def clank(freq, seconds, seed):
    n = int(seconds * RATE)
    out = mul(lowpass(noise(seconds, seed), 4000), decay(n, 0.015))
    for ratio, level, life in ((1, 1.0, 0.5), (2.76, 0.6, 0.3), (5.4, 0.4, 0.18), (8.93, 0.25, 0.1)):
        mix_into(out, mul(tone(freq * ratio, seconds), decay(n, seconds * life)), level=level * 0.5)
    return out


def hook_clank():
    out = silence(0.9)
    mix_into(out, clank(430, 0.8, 321), level=1.0)
    mix_into(out, clank(310, 0.6, 322), at=int(0.11 * RATE), level=0.6)   # the chain settling
    return normalise(out, 0.8)


def generate():
    write_wav("audio/engine_loop.wav", engine_loop())
    write_wav("audio/crane_motor_loop.wav", crane_motor())
    write_wav("audio/hook_clank.wav", hook_clank())


if __name__ == "__main__":
    generate()
