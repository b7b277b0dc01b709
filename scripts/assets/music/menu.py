# The main menu's music (content/music/menu.ogg): an easy-going loop in C major at 96 beats a
# minute, sixteen bars of I-vi-IV-V with plucked arpeggios, a soft beat and, in the second
# half, a bell tune.
from kit import music
from kit.music import Song
from kit.sound import write_ogg

SERIAL = 1601   # Ogg stream serial number: fixed, so the file is the same every time
CHORDS = [(48, (60, 64, 67)), (45, (57, 60, 64)), (41, (57, 60, 65)), (43, (59, 62, 67))]   # C Am F G
TUNE = [76, 74, 72, 74, 76, 76, 76, None, 74, 74, 74, None, 76, 79, 79, None]


def song():
    s = Song(96, 16)
    for bar in range(16):
        root, chord = CHORDS[bar % 4]
        b = bar * 4
        s.add(music.pad([n - 12 for n in chord], s.seconds(4.5)), b, 0.5)
        for step, beat in enumerate((0, 1.5, 2, 3)):
            s.add(music.bass(root, s.seconds(0.9 if step != 1 else 0.45)), b + beat, 0.7)
        for k in range(8):   # the arpeggio walks up and down the chord in eighths
            note = (chord + tuple(n + 12 for n in chord))[(0, 1, 2, 3, 4, 3, 2, 1)[k]]
            s.add(music.pluck(note, s.seconds(1.5)), b + k / 2, 0.3, pan=-0.4 if k % 2 else 0.4)
        s.add(music.kick(), b, 0.8)
        s.add(music.kick(), b + 2, 0.7)
        for beat in (1, 3):
            s.add(music.snare(), b + beat, 0.25)
        for k in range(8):
            s.add(music.hat(), b + k / 2, 0.12 if k % 2 else 0.18, pan=0.3)
        if bar >= 8:
            for k in range(2):
                note = TUNE[((bar - 8) * 2 + k) % len(TUNE)]
                if note:
                    s.add(music.bell(note, s.seconds(2.5)), b + k * 2, 0.22, pan=-0.2)
    return s.master()


def generate():
    left, right = song()
    write_ogg("music/menu.ogg", left, right, SERIAL)


if __name__ == "__main__":
    generate()
