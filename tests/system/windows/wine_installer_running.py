#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The installer and the uninstaller under Wine while the installed program runs. Run silently,
each fails with the status of a running copy and changes nothing: every file as it was, the
registry as it was, the Start-menu link in place; so does the uninstaller's quick form, which
hands over to a copy of itself and returns at once. Once the program has ended, the uninstaller
removes everything and says so by its status."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout
import wine_installer as installer

STATUS_RUNNING = 2
TARGET = r"C:\Program Files\eapprox"


def snapshot(session, drive_c):
    """Every file with its size and time, and the program's entry with its values."""
    state = {}
    for path in installer.files(drive_c):
        full = os.path.join(drive_c, path)
        if os.path.isfile(full):
            info = os.stat(full)
            state[path] = (info.st_size, info.st_mtime_ns)
        else:
            state[path] = None
    entry = session.wine("reg", "query", installer.UNINSTALL_KEY, "/s")
    return state, entry.returncode, entry.stdout


def uninstall_in_place(session, uninstaller):
    # As the entry's command has it; Wine joins the arguments with blanks, unquoted.
    return session.wine(uninstaller, "/S", *("_?=" + TARGET).split(" "), timeout=180)


def main(setup):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", harness.WINE, setup)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        drive_c = os.path.join(s.prefix, "drive_c")
        before = installer.files(drive_c)
        keys_before = installer.registry_keys(s)
        result = s.wine(setup, "/S", timeout=180)
        harness.check(result.returncode == 0, f"setup /S ended with status {result.returncode}")
        target = os.path.join(drive_c, "Program Files", "eapprox")
        exe = os.path.join(target, "eapprox.exe")
        uninstaller = os.path.join(target, "uninstall.exe")
        harness.wait_for(lambda: os.path.isfile(exe), 60, what="the installed program")
        entry = s.wine("reg", "query", installer.UNINSTALL_KEY).stdout.decode("utf-8", "replace")
        harness.check("/S _?=" + TARGET in entry,
                      "the entry's quiet command runs the uninstaller in place")

        program, window = layout.start(s, exe)
        installed = snapshot(s, drive_c)

        result = uninstall_in_place(s, uninstaller)
        harness.check(result.returncode == STATUS_RUNNING,
                      f"uninstall /S in place, the program running: status {result.returncode}")
        harness.check(snapshot(s, drive_c) == installed, "it changed nothing")

        result = s.wine(uninstaller, "/S", timeout=180)
        harness.check(result.returncode == 0, "uninstall /S hands over to its copy and returns 0")
        harness.wait_for(lambda: not s.wine_processes("~nsu"), 120,
                         what="the uninstaller's copy to end")
        harness.check(snapshot(s, drive_c) == installed, "its copy changed nothing either")

        result = s.wine(setup, "/S", timeout=180)
        harness.check(result.returncode == STATUS_RUNNING,
                      f"setup /S over the running program: status {result.returncode}")
        harness.check(snapshot(s, drive_c) == installed, "it changed nothing")
        harness.check(program.poll() is None, "the program still runs")

        layout.end(s, program, window, "the installed program ended")
        result = uninstall_in_place(s, uninstaller)
        harness.check(result.returncode == 0,
                      f"then uninstall /S in place: status {result.returncode}")
        # A copy of the uninstaller finishes once this run has ended: the folder, then the entry.
        harness.wait_for(lambda: not os.path.exists(target), 60, what="the install folder to go")
        harness.wait_for(lambda: s.wine("reg", "query", installer.UNINSTALL_KEY).returncode != 0,
                         60, what="the entry to go")
        left = sorted(installer.files(drive_c) - before)
        harness.check(not left, f"no file is left: {left[:10]}")
        added = sorted(installer.registry_keys(s) - keys_before)
        harness.check(not added, f"no registry key is left: {added[:10]}")


if __name__ == "__main__":
    harness.run(main)
