#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Quick taps on the end-of-count box under Wine: 光速 run to the end of the count (the test
build starts near it), the box answered by a tap of Return (a press and a release with no time
between), 光速 started again so that the box opens again at once, and that second box answered
by one such tap too. Both boxes are real Wine windows, fed real key events."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout

# Eight ticks of 光速 before the count cannot grow by 10000 any more.
START_COUNT = 2147400000


def main(exe):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", harness.WINE, exe)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        s.env["EAPPROX_START_COUNT"] = str(START_COUNT)
        program, window = layout.start(s, exe)
        x, y = s.geometry(window)[:2]
        ox, oy, ow, oh = layout.OPTIONS["Option4"]
        s.click(x + ox + layout.INDICATOR_WIDTH // 2, y + oy + oh // 2)
        for which in ("first", "second"):
            layout.click(s, window, "Command1")
            box = s.wait_window(layout.T.box_title)
            s.settled_image(box)
            s.key(box, "Return")
            # A dropped tap leaves the box open for good: the wait runs out and the test fails.
            harness.wait_for(lambda: not s.windows_named(layout.T.box_title), 30,
                             what=f"the {which} box to be answered by one tap")
            print(f"ok: one tap of Return answered the {which} box", flush=True)
            harness.wait_for(lambda: layout.has_dark_text(layout.crop(
                layout.window_shot(s, window), layout.BUTTONS["Command1"], inset=3)), 30,
                what="start to be enabled again")
        layout.end(s, program, window)


if __name__ == "__main__":
    harness.run(main)
