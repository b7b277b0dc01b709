# The levels' music (content/music/level.ogg): a busier loop in A minor at 120 beats a minute,
# sixteen bars of i-VI-III-VII over a driving bass in eighths and a four-on-the-floor beat,
# with a plucked riff that answers itself.
from kit import music
from kit.music import Song
from kit.sound import write_ogg

SERIAL = 1602
CHORDS = [(45, (57, 60, 64)), (41, (57, 60, 65)), (48, (55, 60, 64)), (43, (55, 59, 62))]   # Am F C G
RIFF = [0, 2, 1, 2, 0, 2, 1, 4]


def song():
    s = Song(120, 16)
    for bar in range(16):
        root, chord = CHORDS[bar % 4]
        b = bar * 4
        s.add(music.pad([n - 12 for n in chord], s.seconds(4.5), cutoff=900), b, 0.45)
        for k in range(8):
            s.add(music.bass(root + (12 if k in (3, 7) else 0), s.seconds(0.45)), b + k / 2, 0.65)
        riff = chord + tuple(n + 12 for n in chord)
        for k in range(8):
            if bar % 2 or k < 6:   # every other bar the riff leaves room for its answer
                s.add(music.pluck(riff[RIFF[k]] + 12, s.seconds(0.9), damping=0.993), b + k / 2, 0.28,
                      pan=0.35 if k % 2 else -0.35)
        for beat in range(4):
            s.add(music.kick(), b + beat, 0.85)
        for beat in (1, 3):
            s.add(music.snare(), b + beat, 0.45)
        for k in range(16):
            s.add(music.hat(open_=(k % 8 == 6)), b + k / 4, 0.1 if k % 2 else 0.16, pan=0.3)
    return s.master()


def generate():
    left, right = song()
    write_ogg("music/level.ogg", left, right, SERIAL)


if __name__ == "__main__":
    generate()
