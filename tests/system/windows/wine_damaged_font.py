#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The bundled font damaged under Wine, as a full disk or an interrupted unpack leaves it: cut
short at several sizes, or whole with a table pointing past its end. Each time the program
starts, draws its window in a substitute face, says so in one line naming the file, and ends
by its exit question with status 0."""

import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout


def cut(size):
    return lambda font: font[:size]


def table_moved_past_end(name):
    def damage(font):
        tables = struct.unpack(">H", font[4:6])[0]
        for i in range(tables):
            record = 12 + 16 * i
            if font[record:record + 4] == name:
                return font[:record + 8] + struct.pack(">I", len(font)) + font[record + 12:]
        harness.fail(f"the font has no table {name!r}")
    return damage


DAMAGES = [
    ("cut at 4096 bytes", cut(4096), "table cmap"),
    ("cut at 3000000 bytes", cut(3_000_000), "table glyf"),
    ("its name table starting at its end", table_moved_past_end(b"name"), "table name"),
]


def main(exe):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", harness.WINE, exe)
    with open(os.path.join(os.path.dirname(exe), "fonts", "ipagp.ttf"), "rb") as f:
        font = f.read()
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        folder = os.path.join(s.work, "eapprox")
        shutil.copytree(os.path.dirname(exe), folder)
        copy = os.path.join(folder, "eapprox.exe")
        shipped = os.path.join(folder, "fonts", "ipagp.ttf")
        for what, damage, reason in DAMAGES:
            with open(shipped, "wb") as f:
                f.write(damage(font))
            program, window = layout.start(s, copy)
            layout.check_idle(layout.wait_painted(s, window))
            layout.end(s, program, window, f"with its font {what}, the program ran and ended")
            lines = [line for line in s.stderr_of(copy).splitlines()
                     if line.startswith("eapprox:")]
            print("program said:", lines)
            # The exit's chime has no sound device here: that line is the sound's own.
            font_lines = [line for line in lines if "font" in line]
            harness.check(len(font_lines) == 1 and reason in font_lines[0] and
                     "substitute face" in font_lines[0],
                     f"with its font {what}, one line tells the damage: {reason} …")


if __name__ == "__main__":
    harness.run(main)
