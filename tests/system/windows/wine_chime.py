#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A chime through winmm under Wine, recorded from a null sink of a private sound server:
after a start and a stop, 初期化 (clicked) clears both panels and plays pinpon.wav. What the sink
received must sound like the file: about as long and about as loud."""

import array
import math
import os
import signal
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout

RATE = 44100
WINDOW = RATE // 100  # 10 ms


def levels(samples):
    """RMS of each 10 ms of mono samples."""
    return [math.sqrt(sum(v * v for v in samples[i:i + WINDOW]) / WINDOW)
            for i in range(0, len(samples) - WINDOW + 1, WINDOW)]


def file_sound(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            harness.fail(f"{path}: expected 16-bit samples")
        frames = array.array("h", w.readframes(w.getnframes()))
        channels, rate = w.getnchannels(), w.getframerate()
    mono = [sum(frames[i:i + channels]) / channels for i in range(0, len(frames), channels)]
    return mono, rate


def sounding(level_list, floor):
    loud = [i for i, v in enumerate(level_list) if v > floor]
    return (loud[0], loud[-1] + 1) if loud else None


def main(exe, chime):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "pulseaudio", "parec", "pactl",
                    "wineserver", harness.WINE, exe, chime)
    original, rate = file_sound(chime)
    if rate != RATE:
        harness.fail(f"{chime}: the recording expects {RATE} Hz, the file has {rate}")
    file_levels = levels(original)
    file_span = sounding(file_levels, 100)
    played = original[file_span[0] * WINDOW:file_span[1] * WINDOW]
    file_rms = math.sqrt(sum(v * v for v in played) / len(played))
    with harness.Session(wine=True, sound=True, screen=harness.WINE_SCREEN) as s:
        program, window = layout.start(s, exe)

        layout.click(s, window, layout.START)
        harness.wait_for(lambda: layout.panel_inside(
            layout.window_shot(s, window), layout.COUNT_PANEL).count(harness.dark) > 0, 60,
            what="the count to appear")
        layout.click(s, window, layout.STOP)
        harness.wait_for(lambda: layout.has_dark_text(layout.crop(
            layout.window_shot(s, window), layout.BUTTONS[layout.RESET], inset=3)), 60,
            what="初期化 to be enabled")

        recording = os.path.join(s.work, "sink.raw")
        parec = s.spawn(["parec", "--device=null.monitor", "--channels=1", f"--rate={RATE}",
                         "--format=s16le", "--latency-msec=10"], stdout=open(recording, "wb"))
        # The recording runs before the click, so that the chime's start is in it.
        harness.wait_for(lambda: os.path.getsize(recording) > 0, 30, what="the recording to start")
        layout.click(s, window, layout.RESET)

        def recorded():
            with open(recording, "rb") as f:
                data = f.read()
            samples = array.array("h", data[:len(data) // 2 * 2])
            got = levels(samples)
            span = sounding(got, 100)
            # Done once the chime has sounded and a second of silence has followed it.
            return (samples, got, span) if span and len(got) - span[1] > 100 else None

        samples, got, span = harness.wait_for(recorded, 60, every=0.25,
                                              what="the chime to be recorded and end")
        parec.send_signal(signal.SIGINT)
        parec.wait(timeout=30)

        shot = layout.window_shot(s, window)
        for name, rect in (("Picture2", layout.COUNT_PANEL), ("Picture1", layout.VALUE_PANEL)):
            inside = layout.panel_inside(shot, rect)
            harness.check(inside.count(harness.white) == inside.width * inside.height,
                          f"{name} cleared")

        # How long it sounded, as the time the file's loudness takes to carry the energy that
        # arrived: a sound server starved by a loaded machine leaves gaps of silence inside the
        # chime (2.1 to 2.8 s from start to end for the file's 1.50 s, at a load of 80 on 15
        # cores), which are the machine's and not the program's, and cut 10 ms windows in part.
        loud = [i for i in range(span[0], span[1]) if got[i] > 100]
        heard = [v for i in loud for v in samples[i * WINDOW:(i + 1) * WINDOW]]
        rms = math.sqrt(sum(v * v for v in heard) / len(heard))
        energy = sum(float(v) * v for v in samples[span[0] * WINDOW:span[1] * WINDOW])
        file_length = (file_span[1] - file_span[0]) / 100
        length = energy / (file_rms * file_rms) / RATE
        print(f"file: {file_length:.2f} s sounding, RMS {file_rms:.0f}; "
              f"sink: {length:.2f} s of the file's loudness, RMS {rms:.0f} "
              f"({(span[1] - span[0]) / 100:.2f} s from its start to its end, "
              f"{len(loud) / 100:.2f} s of it sounding)")
        harness.check(length > file_length * 0.8 and length < file_length * 1.2 + 0.1,
                      f"the chime sounded for {length:.2f} s, the file for {file_length:.2f} s")
        harness.check(file_rms / 2 < rms < file_rms * 2, f"as loud as the file (RMS {rms:.0f})")

        layout.end(s, program, window)


if __name__ == "__main__":
    harness.run(main)
