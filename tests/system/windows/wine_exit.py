#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The exit question under Wine with no sound system at all: 終　了 clicked (its chime finds no
device and stays silent), the question shown over the window, はい taken by Return (the default
button), and the program ends with status 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winesession as ws
import windowlayout as layout


def main(exe):
    ws.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", ws.WINE, exe)
    with ws.Session() as s:
        program, window = layout.start(s, exe)
        layout.click(s, window, "Command3")
        box = s.wait_window(ws.BOX_TITLE)
        ws.check(s.name(box) == ws.BOX_TITLE, f"the question's title is {ws.BOX_TITLE!r}")
        bx, by, bw, bh = s.geometry(box)
        shot = s.settled_image(box)
        ws.check(shot.count(ws.dark) > 100, f"the question is drawn ({bw} × {bh})")
        ws.check(program.poll() is None, "the program waits for the answer")
        s.key(box, "Return")
        status = program.wait(timeout=60)
        ws.check(status == 0, f"はい ends the program with status {status}")


if __name__ == "__main__":
    ws.run(main)
