#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The core's tests cross-built for Windows, run by the cross tree's own ctest under its
emulator (Wine) in a fresh prefix of this test's: the same sweep gives the same bits as on
Linux. A tree with no such test fails here rather than passing on nothing."""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import harness


def main(tree):
    harness.require("Xvfb", "ctest", "wineserver", harness.WINE)
    with harness.Session(wine=True, screen=harness.WINE_SCREEN) as s:
        result = subprocess.run(["ctest", "--test-dir", tree, "--output-on-failure", "-L",
                                 "windows"], env=s.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=900)
        out = result.stdout.decode("utf-8", "replace")
        print(out)
        ran = re.search(r"tests passed, \d+ tests failed out of (\d+)", out)
        harness.check(ran is not None and int(ran.group(1)) > 0, "the cross-built core tests ran")
        harness.check(result.returncode == 0, "and passed under Wine")


if __name__ == "__main__":
    harness.run(main)
