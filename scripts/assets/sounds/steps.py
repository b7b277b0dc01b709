# Footsteps on the quay (content/audio/footstep1..3.wav): a soft heel thump and the grit of
# the sole, three takes so a walk does not repeat one sound.
from kit.sound import RATE, bandpass, decay, highpass, lowpass, mix_into, mul, noise, normalise, tone, write_wav


def step(seed, pitch):
    n = int(0.22 * RATE)
    thump = mul(tone(lambda t: pitch * (1.6 - 0.6 * min(1.0, t / 0.05)), 0.22), decay(n, 0.07))
    scuff = mul(bandpass(noise(0.22, seed), 900 + seed % 7 * 60, 0.9), decay(n, 0.06))
    grit = mul(highpass(noise(0.22, seed + 1), 3000), decay(n, 0.025))
    out = mix_into(mix_into(lowpass(thump, 400), scuff, level=1.4), grit, level=0.25)
    return normalise(out, 0.55)


def generate():
    for i, (seed, pitch) in enumerate(((201, 90), (202, 82), (203, 97))):
        write_wav(f"audio/footstep{i + 1}.wav", step(seed, pitch))


if __name__ == "__main__":
    generate()
