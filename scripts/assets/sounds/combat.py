# The rifle level's sounds (content/audio/): the rifle's shot with its echo off the hills,
# and the thud of the player being hit.
from kit.sound import RATE, decay, lowpass, mix_into, mul, noise, normalise, silence, tone, write_wav


def rifle_shot():
    out = silence(1.6)
    n = int(0.4 * RATE)
    crack = mul(noise(0.4, 401), decay(n, 0.05))
    blast = lowpass(crack, lambda i: 200 + 9000 * 2.718 ** (-i / (0.02 * RATE)))
    boom = mul(tone(lambda t: 90 - 50 * min(1.0, t / 0.3), 0.4), decay(n, 0.25))
    mix_into(out, blast, level=1.0)
    mix_into(out, boom, level=0.9)
    for delay, level in ((0.23, 0.28), (0.47, 0.15), (0.8, 0.07)):   # echoes, duller each time
        mix_into(out, lowpass(blast, 1200), at=int(delay * RATE), level=level)
    return normalise(out, 0.95)


def hit():
    n = int(0.35 * RATE)
    thud = mul(tone(lambda t: 140 - 80 * min(1.0, t / 0.2), 0.35), decay(n, 0.18))
    smack = mul(lowpass(noise(0.35, 411), 2500), decay(n, 0.03))
    return normalise(mix_into(thud, smack, level=0.7), 0.85)


def generate():
    write_wav("audio/rifle_shot.wav", rifle_shot())
    write_wav("audio/hit.wav", hit())


if __name__ == "__main__":
    generate()
