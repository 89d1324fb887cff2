# SPDX-License-Identifier: MIT
# What the scripts that drive the program over AT-SPI share: the session they run in, the
# controls' names as the window's table gives them, waiting while the bus delivers events, and
# finding the program's objects. Checks and the rest are the harness's (tests/system/harness.py).
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import harness  # noqa: E402

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    # Debian's pyatspi is built for the system interpreter only.
    harness.missing(f"pyatspi for {sys.executable} ({error})")

from harness import check, failures, status  # noqa: E402,F401

T = harness.table()
START, STOP, EXIT, RESET = (T.caption(name) for name in
                            ("Command1", "Command2", "Command3", "Command4"))
# The panels' labels in reading order (ｎ＝, then ｅ＝), each with the panel it names.
LABELS = [label for label, _ in T.labelled()]


def stopped_text(shown):
    """What a stopped run announces: each label with what its panel shows (label: text)."""
    return "、".join(label + " " + shown[label] if shown[label] else label for label in LABELS)


CLEARED = "、".join(LABELS) + " を消去しました"


def session(**kwargs):
    """A private X server and D-Bus session with the accessibility bus, as a desktop offers it
    to the program and to a screen reader. This process joins it too: pyatspi reads the bus's
    address from the environment when it first connects."""
    harness.require("Xvfb", "dbus-daemon", "dbus-send", "xdotool")
    # -noreset: what a client leaves on the root window (the desktop's resources) stays there
    # when it disconnects, as it does on a desktop whose window manager keeps the server busy.
    s = harness.Session(dbus=True, xvfb_args=["-noreset"], **kwargs)

    class Joined:
        def __enter__(self):
            s.__enter__()
            os.environ.clear()
            os.environ.update(s.env)
            return s

        def __exit__(self, *exc):
            return s.__exit__(*exc)

    return Joined()


def pump(seconds):
    """Lets the events queued for this client arrive while waiting."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.001)


def wait_for(predicate, seconds=10.0):
    return harness.wait_for(predicate, seconds, idle=pump)


def program_environment(s):
    """The program's own: on X, and on the accessibility bus whether or not a screen reader
    asked for it."""
    return dict(s.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def start_program(s, env=None):
    """The program, stopped with the session; its stderr is the script's."""
    return s.start_program(env=env if env is not None else program_environment(s), stderr=None)


def states(accessible):
    return set(accessible.getState().getStates())


def descendants(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that left the bus meanwhile
            continue
    return None


def wait_application(process):
    """The program's application in the AT-SPI tree once it is there (a check), else None."""
    app = wait_for(lambda: find_application(process.pid) if process.poll() is None else None)
    check(app is not None, "the program appears in the AT-SPI tree")
    return app


def wait_window(app):
    """The program's window, once its controls are in the tree too."""
    return wait_for(lambda: next((c for c in descendants(app) if c.name == START), None)
                    and app.getChildAtIndex(0))
