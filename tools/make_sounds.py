#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tessaran developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes Tessaran's own sound effects: src/sound/builtin/{draw,field,last,roll}.wav.

    tools/make_sounds.py [FOLDER]

Everything is synthesized here from sine waves and seeded noise, so the
sounds are the project's own and the same bytes come out every time (a
test compares them with the files in the repository). 48 kHz, mono, 16 bit.

  draw   a bright two-note chime, 0.3 s: an entry is drawn
  field  a soft single chime, 0.2 s: a further field
  last   a brass fanfare, about 2 s: the last field, the prize
  roll   a snare drum roll of exactly one second, which loops without a seam
"""

import math
import os
import struct
import sys
import wave

RATE = 48000


class Noise:
    """xorshift32: the same white noise on every machine and Python."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * round(seconds * RATE)


def mix(into, sound, at=0.0, gain=1.0):
    start = round(at * RATE)
    if len(into) < start + len(sound):
        into.extend([0.0] * (start + len(sound) - len(into)))
    for i, value in enumerate(sound):
        into[start + i] += value * gain
    return into


def bell(frequency, seconds, decay):
    """A struck bell: a few inharmonic partials, a 2 ms attack, exponential decay."""
    partials = ((1.0, 1.0), (2.0, 0.45), (3.01, 0.2), (4.2, 0.08))
    out = []
    for i in range(round(seconds * RATE)):
        t = i / RATE
        attack = min(1.0, t / 0.002)
        value = sum(level * math.sin(2 * math.pi * frequency * ratio * t) * math.exp(-t * decay * ratio)
                    for ratio, level in partials)
        out.append(attack * value)
    return out


def brass(frequency, seconds, release=0.08):
    """A brass-like note: harmonics falling off as 1/n, a soft attack, slight vibrato."""
    out = []
    count = round(seconds * RATE)
    for i in range(count):
        t = i / RATE
        attack = min(1.0, t / 0.03)
        end = min(1.0, (count - i) / (release * RATE))
        vibrato = 1.0 + 0.004 * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.3)
        phase = 2 * math.pi * frequency * vibrato * t
        value = sum(math.sin(n * phase) / n for n in range(1, 9))
        out.append(attack * end * value * 0.5)
    return out


def normalise(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def fade_out(samples, seconds):
    n = round(seconds * RATE)
    for i in range(n):
        samples[len(samples) - n + i] *= 1.0 - i / n
    return samples


def draw():
    out = silence(0.3)
    mix(out, bell(1318.5, 0.3, 9.0), 0.0, 0.8)   # E6
    mix(out, bell(1760.0, 0.22, 10.0), 0.08, 0.9)  # A6
    return fade_out(normalise(out[:round(0.3 * RATE)], 0.6), 0.02)


def field():
    out = bell(1046.5, 0.2, 14.0)  # C6
    return fade_out(normalise(out, 0.5), 0.02)


def last():
    # A triplet pickup on G4, then a C major chord held and let go.
    g4, c5, e5, g5, c6 = 392.0, 523.25, 659.25, 783.99, 1046.5
    out = silence(2.1)
    for k in range(3):
        mix(out, brass(g4, 0.09), 0.1 * k, 2.0)
    mix(out, brass(c5, 1.75, 0.6), 0.3)
    mix(out, brass(e5, 1.7, 0.6), 0.32, 0.8)
    mix(out, brass(g5, 1.65, 0.6), 0.34, 0.7)
    mix(out, brass(c6, 1.6, 0.6), 0.36, 0.5)
    return fade_out(normalise(out[:round(2.1 * RATE)], 0.7), 0.05)


def roll():
    """A snare roll: 24 strokes a second, each a burst of band-limited noise
    over a short drum-head tone, with a quiet rattle of snares between them.
    Sounds that run past the end wrap round to the start, so the second
    loops without a seam."""
    length = RATE  # one second
    stroke_every = RATE // 24
    out = [0.0] * length
    noise = Noise(0x2545F491)
    rattle = Noise(0x9E3779B9)
    for stroke in range(24):
        start = stroke * stroke_every
        accent = 1.0 if stroke % 2 == 0 else 0.8
        accent *= 0.9 + 0.1 * (noise.next() + 1.0) / 2
        low = 0.0
        for i in range(round(0.06 * RATE)):
            t = i / RATE
            white = noise.next()
            low += (white - low) * 0.35  # takes the hiss off the top
            envelope = math.exp(-t / 0.015)
            head = 0.3 * math.sin(2 * math.pi * 190.0 * t) * math.exp(-t / 0.02)
            out[(start + i) % length] += accent * envelope * (low + head)
    level = 0.0
    for i in range(length):
        level += (rattle.next() - level) * 0.2
        out[i] += 0.1 * level
    return normalise(out, 0.5)


def write(path, samples):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767)))) for v in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "sound", "builtin")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("draw", draw), ("field", field), ("last", last), ("roll", roll)):
        write(os.path.join(folder, f"{name}.wav"), make())


if __name__ == "__main__":
    main()
