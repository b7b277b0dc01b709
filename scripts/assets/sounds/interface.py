# The interface's sounds (content/audio/): the button click and the success and failure
# jingles of the level-complete and game-over screens.
import math

from kit.sound import RATE, decay, gain, lowpass, midi, mix_into, mul, noise, normalise, silence, tone, write_wav


def click():
    n = int(0.05 * RATE)
    body = mul(tone(1900, 0.05), decay(n, 0.03))
    tick = mul(lowpass(noise(0.05, 101), 6000), decay(n, 0.006))
    return normalise(mix_into(gain(body, 0.6), tick, level=0.5), 0.7)


def bell(freq, seconds):
    """A soft bell: a few partials, the higher ones dying sooner."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, level, life in ((1, 1.0, 1.0), (2, 0.45, 0.6), (3.01, 0.25, 0.35), (4.2, 0.12, 0.2)):
        mix_into(out, mul(tone(freq * ratio, seconds), decay(n, seconds * life)), level=level)
    return out


def success():
    out = silence(1.8)
    for i, note in enumerate((72, 76, 79, 84)):
        mix_into(out, bell(midi(note), 0.9), at=int(i * 0.12 * RATE), level=0.5)
    for note in (72, 76, 79, 84):   # the chord that rings out
        mix_into(out, bell(midi(note), 1.3), at=int(0.5 * RATE), level=0.3)
    return normalise(out, 0.8)


def failure():
    out = silence(2.0)
    for i, note in enumerate((67, 66, 65)):
        mix_into(out, _horn(midi(note), 0.42, vibrato=0), at=int(i * 0.45 * RATE), level=0.6)
    mix_into(out, _horn(midi(64), 0.85, vibrato=5.5), at=int(1.35 * RATE) - int(0.1 * RATE), level=0.6)
    return normalise(out, 0.8)


def _horn(freq, seconds, vibrato):
    n = int(seconds * RATE)
    wave = tone(lambda t: freq * (1 + 0.012 * math.sin(2 * math.pi * vibrato * t)), seconds, "saw")
    env = [min(1.0, i / (0.03 * RATE)) * min(1.0, (n - i) / (0.08 * RATE)) for i in range(n)]
    return mul(lowpass(wave, 1400), env)


def generate():
    write_wav("audio/click.wav", click())
    write_wav("audio/success.wav", success())
    write_wav("audio/failure.wav", failure())


if __name__ == "__main__":
    generate()
