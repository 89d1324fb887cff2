#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The installer under Wine: run silently, the program started from where it installed and
ended by its own exit question, then the uninstaller run silently. Afterwards the prefix holds
the same files as before the install, and the registry none of the keys it wrote."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness
import windowlayout as layout

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\eapprox"
# Wine's own bookkeeping, and where an uninstaller copies itself to run.
VOLATILE = ("windows/temp/", "windows/logs/", "users/root/temp/", "users/root/appdata/local/temp/",
            "windows/system32/config/", "windows/installer/")


def files(drive_c):
    found = set()
    for root, dirs, names in os.walk(drive_c):
        for name in dirs + names:
            path = os.path.relpath(os.path.join(root, name), drive_c).lower()
            if not any(path.startswith(v) or (path + "/").startswith(v) for v in VOLATILE):
                found.add(path)
    return found


# Wine's own: its sound drivers write what they found the first time a program plays.
WINE_KEYS = ("hkey_current_user\\software\\wine\\",
             "hkey_local_machine\\software\\microsoft\\windows\\currentversion\\mmdevices")


def registry_keys(session, roots=("HKLM\\Software", "HKCU\\Software")):
    keys = set()
    for root in roots:
        out = session.wine("reg", "query", root, "/s", timeout=120).stdout.decode(
            "utf-8", "replace")
        keys |= {line.strip().lower() for line in out.splitlines()
                 if line.upper().startswith("HKEY_")}
    keys = {k for k in keys if not any((k + "\\").startswith(w) for w in WINE_KEYS)}
    return keys


def main(setup):
    harness.require("Xvfb", "xdotool", "xwininfo", "xwd", "wineserver", harness.WINE, setup)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        drive_c = os.path.join(s.prefix, "drive_c")
        before = files(drive_c)
        keys_before = registry_keys(s)

        started = time.monotonic()
        result = s.wine(setup, "/S", timeout=180)
        harness.check(result.returncode == 0, f"setup /S ended with status {result.returncode}")
        target = os.path.join(drive_c, "Program Files", "eapprox")
        exe = os.path.join(target, "eapprox.exe")
        harness.wait_for(lambda: os.path.isfile(exe), 60, what="the installed program")
        print(f"installed in {time.monotonic() - started:.1f} s")
        query = s.wine("reg", "query", UNINSTALL_KEY)
        entry = query.stdout.decode("utf-8", "replace")
        harness.check(query.returncode == 0 and "UninstallString" in entry
                      and "DisplayIcon" in entry, "the list of installed programs has its entry")
        links = [p for p in files(drive_c) - before if p.endswith(".lnk")]
        harness.check(any("start menu" in p for p in links), f"a Start-menu entry: {links}")
        harness.check(os.path.isfile(os.path.join(target, "pinpon.wav")) and
                      os.path.isfile(os.path.join(target, "libeapprox-sound.dll")),
                      "the chimes and the sound output are installed beside the program")

        program, window = layout.start(s, exe)
        layout.end(s, program, window, "the installed program ran and ended")

        uninstaller = os.path.join(target, "uninstall.exe")
        harness.check(os.path.isfile(uninstaller), "the uninstaller is installed")
        started = time.monotonic()
        result = s.wine(uninstaller, "/S", timeout=180)
        harness.check(result.returncode == 0, f"uninstall /S ended with status {result.returncode}")
        # It goes on from a copy of itself in the temporary folder: wait for its work, and
        # for Wine to have run it to its end.
        harness.wait_for(lambda: not os.path.exists(target), 60, what="the install folder to go")
        s.x("wineserver", "-w", timeout=120)
        print(f"uninstalled in {time.monotonic() - started:.1f} s")
        left = sorted(files(drive_c) - before)
        harness.check(not left, f"no file is left: {left[:10]}")
        added = sorted(registry_keys(s) - keys_before)
        harness.check(not added, f"no registry key is left: {added[:10]}")
        harness.check(s.wine("reg", "query", UNINSTALL_KEY).returncode != 0,
                      "the entry in the list of installed programs is gone")


if __name__ == "__main__":
    harness.run(main)
