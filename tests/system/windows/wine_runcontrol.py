#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Start and stop by real clicks under Wine. The count and the value are read back from a
screenshot of the panels; the value must be the correctly rounded (1 + 1/n)^n of the count read,
shown to 15 digits, and the program's own account at exit (the driven program writes it) must
agree with what the screen showed."""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout
import panelreading

import mpmath


def reference(n):
    base = 1.0 + 1.0 / n  # as the program rounds it: the quotient, then the sum
    mpmath.mp.prec = 160
    return float(mpmath.power(mpmath.mpf(base), n))


def shown(value):
    return "%.15g" % value


def main(exe):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "convert", "wineserver", harness.WINE,
                    exe)
    # The face the program ships, and the Latin faces Wine finds on the host (Liberation Sans
    # stands in for Arial there): the panels' digits are read in whichever they are drawn.
    shipped = os.path.join(os.path.dirname(exe), "fonts", "ipagp.ttf")
    others = [subprocess.run(["fc-match", "-f", "%{file}", family], stdout=subprocess.PIPE,
                             text=True).stdout for family in ("DejaVu Sans", "Liberation Sans")]
    templates = panelreading.Templates([shipped] + sorted(set(f for f in others if f)))
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        state = os.path.join(s.work, "state.txt")
        s.env["EAPPROX_STATE_FILE"] = "Z:" + state.replace("/", "\\")
        program, window = layout.start(s, exe)

        layout.click(s, window, layout.START)
        harness.wait_for(lambda: layout.panel_inside(
            layout.window_shot(s, window), layout.COUNT_PANEL).count(harness.dark) > 0, 60,
            what="the count to appear")
        layout.click(s, window, layout.STOP)

        last = [None]

        def stopped():
            shot = layout.window_shot(s, window)
            panels = (layout.panel_inside(shot, layout.COUNT_PANEL).pixels,
                      layout.panel_inside(shot, layout.VALUE_PANEL).pixels)
            stop_greyed = not layout.has_dark_text(
                layout.crop(shot, layout.BUTTONS[layout.STOP], inset=3))
            same = panels == last[0]
            last[0] = panels
            return shot if same and stop_greyed else None

        shot = harness.wait_for(stopped, 60, every=0.3, what="the panels to hold still after stop")
        readings = [panelreading.read(layout.panel_inside(shot, rect), templates)
                    for rect in (layout.COUNT_PANEL, layout.VALUE_PANEL)]
        count, value = (r.text for r in readings)
        doubt = max(r.doubt for r in readings)
        faces = {}
        for r in readings:
            for face, distance in r.faces.items():
                name = os.path.basename(face)
                faces[name] = round(faces.get(name, 0) + distance, 1)
        print(f"screen: n = {count!r}, value = {value!r} (least sure glyph {doubt:.2f} of the "
              f"runner-up's distance; distance to each face {faces})")
        # What the rest stands on: without a count read, there is nothing to compare.
        if not harness.check(count.isdigit() and int(count) > 0,
                             f"the count panel shows a count: {count}"):
            return
        harness.check(doubt < 0.8, "every glyph read without doubt")
        harness.check(layout.has_dark_text(layout.crop(shot, layout.BUTTONS[layout.START],
                                                       inset=3)), "start is enabled again")

        layout.end(s, program, window)
        with open(state, encoding="utf-8") as f:
            said = f.read().strip()
        account = re.fullmatch(r"count=(\d+) value=(\S+) bits=(\S+)", said)
        if not harness.check(account is not None, f"the program wrote its account: {said}"):
            return
        harness.check(account.group(1) == count and account.group(2) == value,
                      "its count and value are those the screen showed")
        bits = float(account.group(3))
        harness.check(value == shown(bits), f"the screen shows its value's 15 digits ({bits!r})")
        # Last, as what the others stand on: the digits are those of the correctly rounded
        # power, not of the C runtime's.
        expected = reference(int(count))
        harness.check(value == shown(expected),
                      f"the value panel shows (1 + 1/n)^n = {shown(expected)} for n = {count}")
        harness.check(bits == expected, "the value is the correctly rounded power, to the last bit")


if __name__ == "__main__":
    harness.run(main)
