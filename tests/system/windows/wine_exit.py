#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The exit question under Wine with no sound system at all: 終　了 clicked (its chime finds no
device and stays silent), the question shown over the window, はい taken by Return (the default
button), and the program ends with status 0."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout


def main(exe):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", harness.WINE, exe)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        program, window = layout.start(s, exe)
        layout.click(s, window, layout.EXIT)
        box = s.wait_window(layout.T.box_title)
        harness.check(s.name(box) == layout.T.box_title,
                      f"the question's title is {layout.T.box_title!r}")
        bx, by, bw, bh = s.geometry(box)
        shot = s.settled_image(box)
        harness.check(shot.count(harness.dark) > 100, f"the question is drawn ({bw} × {bh})")
        harness.check(program.poll() is None, "the program waits for the answer")
        s.key(box, "Return")
        status = program.wait(timeout=60)
        harness.check(status == 0, f"はい ends the program with status {status}")


if __name__ == "__main__":
    harness.run(main)
