#!/usr/bin/env python3
"""Generates the game's sounds and music reproducibly (the standard library and Debian's lame).

    python3 tools/art/make_sounds.py    # writes assets/sounds/*.wav and *.mp3

The short sounds are WAV files; the music is MP3 (VBR about 40 kbit/s, mono, 22.05 kHz), which
every phone browser's Web Audio decodes (Safari's too, where Ogg Vorbis is new) and the
desktop's SDL_mixer plays (Debian's links mpg123). lame writes a LAME header with the encoder's
delay and padding, so decoders that honour it (mpg123, Chromium) loop the track without a gap;
the track fades in and out over 50 ms anyway.
"""
import io
import math
import random
import shutil
import struct
import subprocess
import sys
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parents[2] / "assets" / "sounds"


def wav_bytes(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))
    return out.getvalue()


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / name).write_bytes(wav_bytes(samples))


def write_mp3(name, samples):
    """The samples as MP3 through lame (apt-get install lame)."""
    lame = shutil.which("lame")
    if not lame:
        sys.exit("make_sounds.py: lame is missing (apt-get install lame)")
    OUT.mkdir(parents=True, exist_ok=True)
    # -V 5: VBR, about 44 dB signal to noise on these tracks; -m m: mono; --silent: no meter.
    subprocess.run([lame, "--silent", "-V", "5", "-m", "m", "-", str(OUT / name)],
                   input=wav_bytes(samples), check=True)


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return a * r


def coin():
    # Two bright rising notes.
    n = int(0.25 * RATE)
    out = []
    for i in range(n):
        f = 988 if i < n * 0.35 else 1319
        t = i / RATE
        s = 0.5 * math.sin(2 * math.pi * f * t) + 0.2 * math.sin(4 * math.pi * f * t)
        out.append(s * envelope(i, n, 0.005, 0.15) * 0.8)
    return out


def land():
    # A soft thud with a short chime on top.
    rnd = random.Random(7)
    n = int(0.6 * RATE)
    out = []
    low = 0.0
    for i in range(n):
        t = i / RATE
        low += (rnd.uniform(-1, 1) - low) * 0.05
        thud = low * 3 * math.exp(-t * 12)
        chime = 0.3 * math.sin(2 * math.pi * 660 * t) * math.exp(-t * 5)
        out.append((thud + chime) * envelope(i, n, 0.002, 0.2))
    return out


def chirp(f0, f1, seconds=0.09):
    # A short sine sweep: the vario's beep, rising for climb and falling for sink.
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(0.45 * math.sin(phase) * envelope(i, n, 0.004, 0.03))
    return out


def warning():
    # Two harsh alternating tones: the pressure is near the glider's break limit.
    n = int(0.2 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        f = 1480 if i < n / 2 else 1110
        s = 0.35 * (1 if math.sin(2 * math.pi * f * t) >= 0 else -1)
        out.append(s * envelope(i, n, 0.003, 0.02))
    return out


def music(seconds=16.0, bpm=96):
    # A calm loop: pad chords under a plucked arpeggio, in C major; ends where it starts.
    chords = [(261.63, 329.63, 392.00), (220.00, 261.63, 329.63),
              (174.61, 220.00, 261.63), (196.00, 246.94, 293.66)]
    n = int(seconds * RATE)
    beat = 60.0 / bpm
    out = []
    for i in range(n):
        t = i / RATE
        chord = chords[int(t / (seconds / 4)) % 4]
        pad = sum(math.sin(2 * math.pi * f * t) for f in chord) / 3 * 0.18
        step = int(t / (beat / 2))
        note = chord[step % 3] * (2 if step % 6 >= 3 else 1)
        since = t - step * (beat / 2)
        pluck = 0.22 * math.sin(2 * math.pi * note * t) * math.exp(-since * 6)
        out.append((pad + pluck) * envelope(i, n, 0.05, 0.05))
    return out


if __name__ == "__main__":
    write("coin.wav", coin())
    write("land.wav", land())
    write_mp3("music.mp3", music())
    write_mp3("menu_music.mp3", music(seconds=12.0, bpm=80))
    write("vario_up.wav", chirp(880, 1320))
    write("vario_down.wav", chirp(520, 330, 0.16))
    write("vario_warn.wav", warning())
    print("wrote", ", ".join(sorted(p.name for p in OUT.glob("*.*"))))
