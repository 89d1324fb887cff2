#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The core's tests cross-built for Windows, run by the cross tree's own ctest under its
emulator (Wine) in a fresh prefix of this test's: the same sweep gives the same bits as on
Linux. A tree with no such test fails here rather than passing on nothing."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import winesession as ws


def main(tree):
    ws.require("Xvfb", "ctest", "wineserver", ws.WINE)
    with ws.Session() as s:
        result = subprocess.run(["ctest", "--test-dir", tree, "--output-on-failure", "-L",
                                 "windows"], env=s.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=900)
        out = result.stdout.decode("utf-8", "replace")
        print(out)
        ran = re.search(r"tests passed, \d+ tests failed out of (\d+)", out)
        ws.check(ran is not None and int(ran.group(1)) > 0, "the cross-built core tests ran")
        ws.check(result.returncode == 0, "and passed under Wine")


if __name__ == "__main__":
    ws.run(main)
