#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the four copy sounds into resources/sounds: short mono 16-bit WAV files synthesised here."""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(t, attack, decay):
    return min(1.0, t / attack) * math.exp(-t / decay)


def bell():
    # A struck bell: a fundamental with inharmonic partials that fade at different rates.
    partials = [(880.0, 1.0, 0.35), (2.76 * 880.0, 0.45, 0.18), (5.4 * 880.0, 0.2, 0.08)]
    n = int(0.6 * RATE)
    return [sum(a * envelope(i / RATE, 0.002, d) * math.sin(2 * math.pi * f * i / RATE) for f, a, d in partials) / 1.65
            for i in range(n)]


def coin():
    # Two quick rising square-ish tones.
    out = []
    for freq, length in ((988.0, 0.07), (1319.0, 0.22)):
        n = int(length * RATE)
        for i in range(n):
            t = i / RATE
            s = math.sin(2 * math.pi * freq * t)
            out.append(0.5 * math.copysign(min(1.0, abs(s) * 3), s) * envelope(t, 0.002, 0.12))
    return out


def tick():
    # A soft, very short click.
    n = int(0.04 * RATE)
    return [0.8 * envelope(i / RATE, 0.0005, 0.006) * math.sin(2 * math.pi * 3200.0 * i / RATE) for i in range(n)]


def shutter():
    # Two bursts of filtered noise, like a mechanical shutter opening and closing.
    rng = random.Random(42)
    out = []
    for length in (0.05, 0.09):
        n = int(length * RATE)
        last = 0.0
        for i in range(n):
            last = 0.6 * last + 0.4 * rng.uniform(-1.0, 1.0)
            out.append(1.4 * last * envelope(i / RATE, 0.001, 0.02))
        out.extend([0.0] * int(0.04 * RATE))
    return out


def write(path, samples):
    with wave.open(str(path), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in (("bell", bell), ("coin", coin), ("tick", tick), ("shutter", shutter)):
        write(folder / f"{name}.wav", make())


if __name__ == "__main__":
    main()
