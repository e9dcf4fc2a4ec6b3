#!/usr/bin/env python3
"""Writes the start-up chime resources/pvale.wav: three soft bell notes
rising through a major chord, 0.8 s, 22050 Hz, mono, 16-bit.

Usage: make_chime.py [output.wav]   (default: resources/pvale.wav beside tools/)
The output is the same on every run, so the committed file can be remade.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
LENGTH_S = 0.8
PEAK = 0.45  # of full scale: a start-up sound should not startle

# (start in seconds, fundamental in Hz): G5, C6, E6.
NOTES = [(0.00, 783.99), (0.11, 1046.50), (0.22, 1318.51)]

# A bell's partials: relative frequency, relative loudness, decay rate (1/s).
# The higher ones die away faster, which gives the soft "ding".
PARTIALS = [(1.0, 1.00, 5.0), (2.0, 0.35, 9.0), (3.0, 0.12, 14.0), (4.2, 0.05, 20.0)]

ATTACK_S = 0.006   # a short rise avoids a click at each onset
FADE_S = 0.05      # the end fades to silence


def sample(t):
    value = 0.0
    for start, freq in NOTES:
        age = t - start
        if age < 0:
            continue
        rise = min(1.0, age / ATTACK_S)
        for ratio, loudness, decay in PARTIALS:
            value += rise * loudness * math.exp(-decay * age) * math.sin(2 * math.pi * freq * ratio * age)
    fade = min(1.0, (LENGTH_S - t) / FADE_S)
    return value * fade


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "pvale.wav")

    count = int(RATE * LENGTH_S)
    raw = [sample(i / RATE) for i in range(count)]
    scale = PEAK / max(abs(v) for v in raw)
    frames = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in raw)

    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
