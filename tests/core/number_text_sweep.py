#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the given command (number_text_sweep, perhaps behind an emulator) and checks every line
"bits|text" it prints: the text must be a blank sign position (or "-") and the double's digits
as printf's %.15g gives them, which Python formats correctly rounded. A negative zero prints as
zero. Prints how many lines were checked and wrong; fails on any wrong line, or on too few."""
import struct
import subprocess
import sys


def expected(bits):
    value = struct.unpack("<d", struct.pack("<Q", bits))[0]
    if value == 0.0:
        value = 0.0
    text = "%.15g" % value
    return text if text.startswith("-") else " " + text


def main():
    command = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else sys.argv[1:]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         timeout=600, check=False)
    if run.returncode != 0:
        print(f"number_text_sweep: {command} ended with {run.returncode}: {run.stderr}")
        return 1
    lines = run.stdout.splitlines()
    wrong = 0
    for line in lines:
        bits, _, text = line.partition("|")
        want = expected(int(bits, 16))
        if text != want:
            wrong += 1
            if wrong <= 10:
                print(f"{bits}: printed {text!r}, expected {want!r}")
    print(f"number_text_sweep: {len(lines)} checked, {wrong} wrong")
    # Fewer lines than the sample holds means the program stopped early.
    return 0 if wrong == 0 and len(lines) > 100000 else 1


if __name__ == "__main__":
    sys.exit(main())
