#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The window under Wine: its title and client size as X sees them, and what it shows, read
back from a screenshot of the screen: white panels and labels where the window puts them, text
on every button, the stop button greyed until a start, the formula's ink and its line."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winesession as ws
import windowlayout as layout


def main(exe):
    ws.require("Xvfb", "xdotool", "xwininfo", "xprop", "xwd", "wineserver", ws.WINE, exe)
    with ws.Session() as s:
        s.run_windows(exe)
        window = s.wait_window(ws.TITLE)
        ws.check(s.name(window) == ws.TITLE, f"the title is {ws.TITLE!r}")
        x, y, w, h = s.geometry(window)
        ws.check((w, h) == layout.CLIENT_SIZE, f"the client area is {w} × {h}")
        shot = layout.wait_painted(s, window)
        layout.check_idle(shot)


if __name__ == "__main__":
    ws.run(main)
