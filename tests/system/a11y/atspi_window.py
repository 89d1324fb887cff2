#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Drives the running program the way a screen reader sees it: through the AT-SPI tree only.
# usage: atspi_window.py   (the program and the window's table named as harness.py says)
import math

from atspi_support import (EXIT, LABELS, RESET, START, STOP, T, check, descendants, failures,
                           harness, pump, pyatspi, session, start_program, states, stopped_text,
                           wait_application, wait_for, wait_window)

OPTIONS = [T.caption(name) for name in T.of_kind("OptionButton")]
SELECTED = T.caption(T.selected_option())


def dump(accessible, depth=0):
    names = sorted(s.value_nick for s in states(accessible))
    extra = ""
    try:
        extra += " value=%r" % accessible.queryValue().currentValue
    except NotImplementedError:
        pass
    try:
        action = accessible.queryAction()
        extra += " actions=%r" % [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    print("%s[%s] name=%r description=%r%s states=%s" % (
        "  " * depth, accessible.getRoleName(), accessible.name, accessible.description, extra,
        ",".join(names)), flush=True)
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1)


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not check("Press" in names, "%s offers Press (has %r)" % (button.name, names)):
        return
    action.doAction(names.index("Press"))


def main():
    renamed = []
    notices = []

    def on_name_changed(event):
        renamed.append(event.source.description)

    def on_showing(event):
        # Qt sends the object rather than its name: read the name as the event arrives.
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            notices.append(event.source.name)

    with session() as s:
        # Listeners first: the program reads the registered events when it joins the bus.
        pyatspi.Registry.registerEventListener(on_name_changed,
                                               "object:property-change:accessible-name")
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        app_process = start_program(s)
        app = wait_application(app_process)
        if app is None:
            return
        window = wait_window(app)
        dump(app)
        if not check(bool(window), "the window and its controls are in the tree"):
            return

        check(app.name == "eapprox", "application name %r" % app.name)
        check(window.name == T.title, "window title %r" % window.name)
        check(window.description == T.description, "window description %r" % window.description)

        controls = list(descendants(window))
        buttons = {c.name: c for c in controls if c.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        options = {c.name: c for c in controls if c.getRole() == pyatspi.ROLE_RADIO_BUTTON}
        panels = {c.description: c for c in controls if c.getRole() == pyatspi.ROLE_LABEL}
        check(sorted(buttons) == sorted([START, STOP, EXIT, RESET]),
              "buttons %r" % sorted(buttons))
        check(sorted(options) == sorted(OPTIONS), "options %r" % sorted(options))
        check(sorted(panels) == sorted(LABELS), "panels described by %r" % sorted(panels))
        if failures:
            return
        n_panel, e_panel = (panels[label] for label in LABELS)

        def sensitive(button):
            return pyatspi.STATE_SENSITIVE in states(button)

        for name, expected in [(START, True), (STOP, False), (EXIT, True), (RESET, False)]:
            check(sensitive(buttons[name]) == expected,
                  "at start-up %s is %s" % (name, "enabled" if expected else "disabled"))
        for name in OPTIONS:
            checked = pyatspi.STATE_CHECKED in states(options[name])
            check(checked == (name == SELECTED), "%s checked: %s" % (name, checked))
        check(n_panel.name == "" and e_panel.name == "", "the panels start empty")

        press(buttons[START])
        check(wait_for(lambda: sensitive(buttons[STOP]) and not sensitive(buttons[START])),
              "running: stop enabled, start disabled")
        pump(1.5)
        running_n = n_panel.name
        check(running_n.isdigit() and int(running_n) > 0, "n while running: %r" % running_n)

        # A thousand changes a second help no listener: nothing is told while it counts.
        check(not [d for d in renamed if d in panels] and not notices,
              "nothing announced while counting (%r, %r)" % (renamed[:3], notices[:3]))
        press(buttons[STOP])
        check(wait_for(lambda: sensitive(buttons[START]) and not sensitive(buttons[STOP])),
              "stopped: start enabled, stop disabled")
        final_n, final_e = n_panel.name, e_panel.name
        pump(0.5)
        check(n_panel.name == final_n and e_panel.name == final_e,
              "after the stop the panels keep n=%r, e=%r" % (final_n, final_e))
        check(final_n.isdigit() and int(final_n) >= int(running_n),
              "n kept counting until the stop: %r → %r" % (running_n, final_n))
        try:
            n, e = int(final_n), float(final_e)
            expected = (1 + 1 / n) ** n
            check(math.isclose(e, expected, rel_tol=1e-9),
                  "e panel %r is (1 + 1/n)^n for n=%d (%.15g)" % (final_e, n, expected))
            check(math.isclose(n_panel.queryValue().currentValue, n)
                  and math.isclose(e_panel.queryValue().currentValue, e),
                  "the panels' values are their numbers")
        except ValueError:
            check(False, "the panels show numbers: %r, %r" % (final_n, final_e))

        # Nothing but events meanwhile, so that each announcement is read as it comes.
        pump(0.5)
        check(notices == [stopped_text(dict(zip(LABELS, (final_n, final_e))))],
              "the stop is announced once with the panels' numbers: %r" % notices)


if __name__ == "__main__":
    harness.run(main)
