#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A run-time error under Wine: the test build fails the first clearing of the count panel,
so the first tick after a real click on 計算開始 raises the control's error. The error box
appears with its title and its critical icon, stderr names the error, the panel stays as it
was, and the program ends with the run-time error's status once the box is answered."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout

RUNTIME_ERROR_STATUS = 1
LINE = "eapprox: run-time error 440: Picture2.Cls failed"


def reddish(p):
    return p[0] > 150 and p[1] < 100 and p[2] < 100


def main(exe):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", harness.WINE, exe)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        s.env["EAPPROX_FAULT"] = "Picture2.Cls"
        program, window = layout.start(s, exe)
        x, y = s.geometry(window)[:2]
        layout.click(s, window, layout.START)
        box = s.wait_window(layout.T.box_title)
        boxshot = s.settled_image(box)
        harness.check(boxshot.count(reddish) > 50, "the box carries the critical icon")
        harness.check(boxshot.count(harness.dark) > 100, "the box has its text")
        # The box may lie over the panel: only the panel's part beside it is looked at.
        bx, by, bw, bh = s.geometry(box)
        px, py, pw, ph = layout.COUNT_PANEL
        shot = s.screenshot((x + px + 2, y + py + 2, pw - 4, ph - 4))
        seen = [p for j, row in enumerate(shot.pixels) for i, p in enumerate(row)
                if not (bx <= x + px + 2 + i < bx + bw and by <= y + py + 2 + j < by + bh)]
        harness.check(len(seen) > 1000 and all(harness.white(p) for p in seen),
                      f"the count panel was not printed into ({len(seen)} pixels seen)")
        lines = [line for line in s.stderr_of(exe).splitlines() if line.startswith("eapprox:")]
        print("program said:", lines)
        harness.check(any(line.startswith(LINE) for line in lines), f"stderr: {LINE} …")
        harness.check(program.poll() is None, "the program waits for the box to be answered")
        s.key(box, "Return")
        status = program.wait(timeout=60)
        harness.check(status == RUNTIME_ERROR_STATUS, f"the program ended with status {status}")


if __name__ == "__main__":
    harness.run(main)
