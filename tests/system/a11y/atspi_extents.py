#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Where assistive technology is told the window and its controls are, against where they are
# drawn, with the desktop scaled through Xft.dpi: AT-SPI's screen coordinates are the X screen's
# device pixels. The window and the exit question are compared with the X server's own
# geometry; each control with its place in the window (logical pixels at 96 dpi) scaled, each
# edge rounded to the nearest device pixel, halves up, as the window paints it.
# usage: atspi_extents.py <program> <dpi> [window manager]
#   (inside an X and D-Bus session: see xvfb-session.sh); a window manager, when named, is
#   started first and framed windows are compared by their client areas.
import math
import re
import signal
import subprocess
import sys

import pyatspi

from atspi_support import (EXIT, RESET, START, STOP, check, descendants, die_with_parent,
                           program_environment, start_program, status, stop, wait_application,
                           wait_for, wait_window)

TITLE = "自然対数の底ｅの近似"
# Logical pixels in the client area: x, y, width, height.
BUTTONS = {EXIT: (0, 0, 65, 25), RESET: (64, 0, 65, 25), STOP: (256, 0, 81, 25),
           START: (336, 0, 81, 25)}
OPTIONS = {"光\u3000速": (344, 64, 57, 33), "高\u3000速": (344, 96, 57, 25),
           "中\u3000速": (344, 120, 65, 33), "低\u3000速": (344, 144, 65, 33)}
PANELS = {"ｎ＝": (112, 128, 201, 25), "ｅ＝": (112, 160, 201, 25)}
FRAME = (336, 32, 73, 177)


def drawn(window, place, scale):
    def edge(v):
        return math.floor(v * scale + 0.5)
    x, y, w, h = place
    return (window[0] + edge(x), window[1] + edge(y), edge(x + w) - edge(x), edge(y + h) - edge(y))


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def x_geometry(window_id):
    info = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True).stdout
    fields = [r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)",
              r"Width:\s+(\d+)", r"Height:\s+(\d+)"]
    return tuple(int(re.search(f, info).group(1)) for f in fields)


def x_window(arguments):
    found = subprocess.run(["timeout", "10", "xdotool", "search", "--sync", "--onlyvisible"]
                           + arguments, capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def run(program, dpi, manager):
    scale = dpi / 96
    # What `xrdb -merge` leaves on the root window, which Qt reads at start.
    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    "Xft.dpi:\t%d\n" % dpi], check=True)
    env = program_environment()
    env.pop("QT_SCALE_FACTOR", None)
    framer = None
    if manager:
        framer = subprocess.Popen([manager], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  preexec_fn=die_with_parent)
        wait_for(lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True).stdout)
    app_process = start_program(program, env)
    try:
        app = wait_application(app_process)
        if app is None:
            return
        window = wait_window(app)
        main = x_window(["--pid", str(app_process.pid)])
        if not check(bool(window) and main is not None, "the window is on the screen and in the tree"):
            return
        placed = x_geometry(main)
        check(placed[2:] == drawn((0, 0), (0, 0, 417, 217), scale)[2:],
              "the window is drawn %dx%d at %d dpi" % (placed[2], placed[3], dpi))
        check(extents(window) == placed,
              "window extents %r, drawn at %r" % (extents(window), placed))

        controls = list(descendants(window))
        expected = []
        for c in controls:
            role = c.getRole()
            if role == pyatspi.ROLE_PUSH_BUTTON and c.name in BUTTONS:
                expected.append((c, c.name, BUTTONS[c.name]))
            elif role == pyatspi.ROLE_RADIO_BUTTON and c.name in OPTIONS:
                expected.append((c, c.name, OPTIONS[c.name]))
            elif role == pyatspi.ROLE_LABEL and c.description in PANELS:
                expected.append((c, c.description, PANELS[c.description]))
            elif c.childCount == len(OPTIONS):
                expected.append((c, "the speed frame", FRAME))
        check(len(expected) == len(BUTTONS) + len(OPTIONS) + len(PANELS) + 1,
              "every control is found: %r" % sorted(name for _, name, _ in expected))
        for accessible, name, place in expected:
            want = drawn(placed, place, scale)
            check(extents(accessible) == want,
                  "%s extents %r, drawn at %r" % (name, extents(accessible), want))
        # What a pointer review asks: the object at the middle of a control is that control.
        middle = drawn(placed, BUTTONS[START], scale)
        hit = window.queryComponent().getAccessibleAtPoint(
            middle[0] + middle[2] // 2, middle[1] + middle[3] // 2, pyatspi.DESKTOP_COORDS)
        check(hit is not None and hit.name == START,
              "at the middle of %s is %r" % (START, hit.name if hit else None))

        # The exit question, a window of its own.
        exit_button = next(c for c, name, _ in expected if name == EXIT)
        action = exit_button.queryAction()
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
        box_id = x_window(["--name", "^%s$" % TITLE])
        box = wait_for(lambda: next((c for c in (app.getChildAtIndex(i)
                                                 for i in range(app.childCount))
                                     if c is not None and c.name == TITLE), None))
        if check(box_id is not None and box is not None, "the exit question is open"):
            # A window manager may still be placing it.
            wait_for(lambda: extents(box) == x_geometry(box_id), 3)
            check(extents(box) == x_geometry(box_id),
                  "question extents %r, drawn at %r" % (extents(box), x_geometry(box_id)))
            left, top, width, height = x_geometry(box_id)
            inside = [c for c in descendants(box) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]
            check(len(inside) == 2 and all(
                left <= e[0] and top <= e[1] and e[0] + e[2] <= left + width
                and e[1] + e[3] <= top + height for e in map(extents, inside)),
                "its buttons lie inside it: %r" % [extents(c) for c in inside])
    finally:
        stop(app_process)
        if framer is not None:
            framer.terminate()
            framer.wait()


def main():
    if len(sys.argv) not in (3, 4):
        print("usage: atspi_extents.py <program> <dpi> [window manager]", file=sys.stderr)
        return 2
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    run(sys.argv[1], int(sys.argv[2]), sys.argv[3] if len(sys.argv) == 4 else None)
    return status()


if __name__ == "__main__":
    sys.exit(main())
