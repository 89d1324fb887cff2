#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Where assistive technology is told the window and its controls are, against where they are
# drawn, with the desktop scaled through Xft.dpi: AT-SPI's screen coordinates are the X screen's
# device pixels. The window and the exit question are compared with the X server's own
# geometry; each control with its place in the window (logical pixels at 96 dpi) scaled, each
# edge rounded to the nearest device pixel, halves up, as the window paints it.
# usage: atspi_extents.py <dpi> [window manager]
#   (the program and the window's table named as harness.py says); a window manager, when
#   named, is started first and framed windows are compared by their client areas.
import math
import subprocess

from atspi_support import (T, check, descendants, harness, pyatspi, program_environment,
                           session, start_program, wait_application, wait_for, wait_window)

START, EXIT = T.caption("Command1"), T.caption("Command3")
# Logical pixels in the client area, x, y, width, height: the buttons and options by their
# names, the panels by their labels, as a screen reader tells them.
BUTTONS = {T.caption(name): T.rect(name) for name in T.of_kind("CommandButton")}
OPTIONS = {T.caption(name): T.rect(name) for name in T.of_kind("OptionButton")}
PANELS = {label: T.rect(panel) for label, panel in T.labelled()}
FRAME = T.rect(T.of_kind("Frame")[0])


def drawn(window, place, scale):
    def edge(v):
        return math.floor(v * scale + 0.5)
    x, y, w, h = place
    return (window[0] + edge(x), window[1] + edge(y), edge(x + w) - edge(x), edge(y + h) - edge(y))


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def main(dpi, manager=None):
    dpi = int(dpi)
    scale = dpi / 96
    if manager:
        harness.require(manager)
    harness.require("xprop", "xwininfo")
    with session() as s:
        measure(s, dpi, scale, manager)


def measure(s, dpi, scale, manager):
    # What `xrdb -merge` leaves on the root window, which Qt reads at start.
    subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    "Xft.dpi:\t%d\n" % dpi], check=True)
    env = program_environment(s)
    env.pop("QT_SCALE_FACTOR", None)
    if manager:
        s.spawn([manager], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id" in s.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
    app_process = start_program(s, env)
    app = wait_application(app_process)
    if app is None:
        return
    window = wait_window(app)
    main = wait_for(lambda: (s.windows_of(app_process.pid) or [None])[0])
    if not check(bool(window) and main is not None, "the window is on the screen and in the tree"):
        return
    placed = s.geometry(main)
    check(placed[2:] == drawn((0, 0), (0, 0) + T.client_size, scale)[2:],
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
    exit_button = next((c for c, name, _ in expected if name == EXIT), None)
    if not check(exit_button is not None, "the exit button is in the tree"):
        return
    action = exit_button.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    box_id = wait_for(lambda: (s.windows_named(T.box_title) or [None])[0])
    box = wait_for(lambda: next((c for c in (app.getChildAtIndex(i)
                                             for i in range(app.childCount))
                                 if c is not None and c.name == T.box_title), None))
    if check(box_id is not None and box is not None, "the exit question is open"):
        # A window manager may still be placing it.
        wait_for(lambda: extents(box) == s.geometry(box_id), 3)
        check(extents(box) == s.geometry(box_id),
              "question extents %r, drawn at %r" % (extents(box), s.geometry(box_id)))
        left, top, width, height = s.geometry(box_id)
        inside = [c for c in descendants(box) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        check(len(inside) == 2 and all(
            left <= e[0] and top <= e[1] and e[0] + e[2] <= left + width
            and e[1] + e[3] <= top + height for e in map(extents, inside)),
            "its buttons lie inside it: %r" % [extents(c) for c in inside])


if __name__ == "__main__":
    harness.run(main)
