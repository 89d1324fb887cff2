#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Boots the one Wine prefix of a test run (ctest's fixture wine_prefix): each Windows test
starts from a copy of it (the harness's Session, named by EAPPROX_WINE_PREFIX_TEMPLATE) rather
than from a wineboot of its own, a dozen of which at once on a loaded machine take minutes.
A prefix left by an earlier run is replaced: each run tests against a prefix of its own Wine.

usage: wine_prefix.py FOLDER"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import harness


def main(folder):
    harness.require("wineserver", harness.WINE)
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    work = folder + ".booting"
    shutil.rmtree(work, ignore_errors=True)
    seconds = harness.make_wine_prefix(work, os.environ)
    # Only a whole prefix is ever seen under the name the tests use.
    os.rename(work, folder)
    harness.check(os.path.isfile(os.path.join(folder, "system.reg")),
                  f"a Wine prefix at {folder}, booted in {seconds:.1f} s")


if __name__ == "__main__":
    harness.run(main)
