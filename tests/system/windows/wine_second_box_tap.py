#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Quick taps on the end-of-count box under Wine: 光速 run to the end of the count (the test
build starts near it), the box answered by a tap of Return (a press and a release with no time
between), 光速 started again so that the box opens again at once, and that second box answered
by one such tap too. Both boxes are real Wine windows, fed real key events."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winesession as ws
import windowlayout as layout

# Eight ticks of 光速 before the count cannot grow by 10000 any more.
START_COUNT = 2147400000


def main(exe):
    ws.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", ws.WINE, exe)
    with ws.Session() as s:
        s.env["EAPPROX_START_COUNT"] = str(START_COUNT)
        program, window = layout.start(s, exe)
        x, y = s.geometry(window)[:2]
        ox, oy, ow, oh = layout.OPTIONS["Option4"]
        s.click(x + ox + layout.INDICATOR_WIDTH // 2, y + oy + oh // 2)
        for which in ("first", "second"):
            layout.click(s, window, "Command1")
            box = s.wait_window(ws.BOX_TITLE)
            s.settled_image(box)
            s.key(box, "Return")
            # A dropped tap leaves the box open for good: the wait runs out and the test fails.
            ws.poll(f"the {which} box to be answered by one tap",
                    lambda: not s.windows_named(ws.BOX_TITLE), timeout=30)
            print(f"ok: one tap of Return answered the {which} box", flush=True)
            ws.poll("start to be enabled again", lambda: layout.has_dark_text(layout.crop(
                layout.window_shot(s, window), layout.BUTTONS["Command1"], inset=3)), timeout=30)
        layout.end(s, program, window)


if __name__ == "__main__":
    ws.run(main)
