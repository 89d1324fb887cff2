#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs the given command (number_text_sweep, perhaps behind an emulator) and checks every line
"bits|text" it prints: the text must be a blank sign position (or "-") and the double's digits
as printf's %.15g gives them, which Python formats correctly rounded. A negative zero prints as
zero. Prints how many lines were checked and wrong; fails on any wrong line, and unless every
line the program says it printed (its last line, "end|N") has arrived.

usage: number_text_sweep.py [--late-reader SECONDS] -- COMMAND...

--late-reader leaves the output unread for that long (or until the program ends) before reading
it: the pipe fills and the program has to wait for its reader, as under a loaded machine, which
a program whose end drops unwritten output does not survive."""
import struct
import subprocess
import sys
import time


def expected(bits):
    value = struct.unpack("<d", struct.pack("<Q", bits))[0]
    if value == 0.0:
        value = 0.0
    text = "%.15g" % value
    return text if text.startswith("-") else " " + text


def main():
    options = sys.argv[1:sys.argv.index("--")] if "--" in sys.argv else []
    command = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else sys.argv[1:]
    late = float(options[options.index("--late-reader") + 1]) if "--late-reader" in options else 0
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True) as process:
        deadline = time.monotonic() + late
        while time.monotonic() < deadline and process.poll() is None:
            time.sleep(0.05)
        out, err = process.communicate(timeout=600)
    if process.returncode != 0:
        print(f"number_text_sweep: {command} ended with {process.returncode}: {err}")
        return 1
    lines = out.splitlines()
    said = lines.pop() if lines and lines[-1].startswith("end|") else None
    if said is None or int(said[4:]) != len(lines):
        print(f"number_text_sweep: {len(lines)} lines arrived, and the program's last line says "
              f"{said!r}: output was lost on the way")
        return 1
    wrong = 0
    for line in lines:
        bits, _, text = line.partition("|")
        want = expected(int(bits, 16))
        if text != want:
            wrong += 1
            if wrong <= 10:
                print(f"{bits}: printed {text!r}, expected {want!r}")
    print(f"number_text_sweep: {len(lines)} checked, {wrong} wrong")
    # A sample that shrank would check less than it claims to.
    return 0 if wrong == 0 and len(lines) > 100000 else 1


if __name__ == "__main__":
    sys.exit(main())
