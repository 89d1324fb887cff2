# SPDX-License-Identifier: MIT
# What the scripts that drive the program over AT-SPI share: the buttons' names, a check that
# prints and counts, waiting while the bus delivers events, and finding the program's objects.
import ctypes
import os
import signal
import subprocess
import time

import pyatspi
from gi.repository import GLib

START = "計算開始"
STOP = "計算停止"
EXIT = "終\u3000了"
RESET = "初期化"

# Every failed check, in order; a script's exit status says whether there was one.
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def status():
    """The script's exit status: 1 after a failed check, said with their count."""
    if failures:
        print("%d check(s) failed" % len(failures), flush=True)
        return 1
    return 0


def pump(seconds):
    """Lets the events queued for this client arrive while waiting."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.001)


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        pump(0.05)
    return predicate()


def die_with_parent():
    # Nothing started by a script may outlive it, however the script ends.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def program_environment():
    """The program's own: on X, and on the accessibility bus whether or not a screen reader
    asked for it."""
    return dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def start_program(program, env=None):
    """The program, which ends with the script; see stop()."""
    return subprocess.Popen([program], env=env if env is not None else program_environment(),
                            preexec_fn=die_with_parent)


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


def stop(process):
    """Ends a program started by a script: asked first, killed if it does not go."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
