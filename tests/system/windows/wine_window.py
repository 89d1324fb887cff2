#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The window under Wine: its title and client size as X sees them, and what it shows, read
back from a screenshot of the screen: white panels and labels where the window puts them, text
on every button, the stop button greyed until a start, the formula's ink and its line."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout


def main(exe):
    harness.require("Xvfb", "xdotool", "xwininfo", "xprop", "xwd", "wineserver", harness.WINE, exe)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        s.run_windows(exe)
        window = s.wait_window(layout.T.title)
        harness.check(s.name(window) == layout.T.title, f"the title is {layout.T.title!r}")
        x, y, w, h = s.geometry(window)
        harness.check((w, h) == layout.CLIENT_SIZE, f"the client area is {w} × {h}")
        shot = layout.wait_painted(s, window)
        layout.check_idle(shot)


if __name__ == "__main__":
    harness.run(main)
