#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the evaluation's bits printed by power_sweep against an arbitrary-precision reference.

usage: power_sweep.py [--min-cases N] [--jobs N] -- COMMAND...

COMMAND is the power_sweep program, with whatever runs it in front (an emulator for a program
built for another system). Every line the program says it printed (its last line, "end N")
must have arrived, and every line "n bits" must hold the double nearest to b^n, ties to
even, where b = 1 + 1/n rounded to double as the program rounds it. Also reports where this
machine's C library pow differs from that reference, and how often that changes the 15 digits
shown.
"""
import argparse
import math
import multiprocessing
import os
import struct
import subprocess
import sys

from mpmath import mp, mpf, power

PRECISION = 160
# A reference closer than this to a rounding boundary is worked out again at higher precision,
# so that rounding first to PRECISION bits and then to double cannot round twice the wrong way.
MARGIN_BITS = 150


def base_of(n):
    q = 1.0 / float(n)
    return q - (-1.0)


def bits_of(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def reference(n):
    b = base_of(n)
    for precision in (PRECISION, 4 * PRECISION, 32 * PRECISION):
        mp.prec = precision
        exact = power(mpf(b), n)
        # Where the bits below the double's 53 lie: a rounding boundary is at half of them.
        _, mantissa, _, width = exact._mpf_
        below = width - 53
        if below <= 0:
            return n, bits_of(float(exact))
        rest = mantissa & ((1 << below) - 1)
        if abs(2 * rest - (1 << below)) > (1 << max(below - (MARGIN_BITS - 53), 0)) or rest == 0:
            return n, bits_of(float(exact))
    raise RuntimeError("no reference settled for n = %d" % n)


def reference_chunk(ns):
    return [reference(n) for n in ns]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--min-cases", type=int, default=100000)
    parser.add_argument("--jobs", type=int, default=0)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    run = subprocess.run(args.command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         check=False)
    if run.returncode != 0:
        print("FAIL %s exited with %d: %s" % (args.command[-1], run.returncode, run.stderr.strip()))
        return 1
    lines = run.stdout.splitlines()
    said = lines.pop().strip() if lines and lines[-1].startswith("end ") else None
    if said is None or int(said[4:]) != len(lines):
        print("FAIL %d lines arrived, and the program's last line says %r: output was lost on "
              "the way" % (len(lines), said))
        return 1
    printed = []
    for line in lines:
        # An emulator may end its lines with a carriage return.
        fields = line.strip().split()
        if len(fields) != 2:
            print("FAIL not a line of n and bits: %r" % line)
            return 1
        printed.append((int(fields[0]), int(fields[1], 16)))
    if len(printed) < args.min_cases:
        print("FAIL only %d cases printed, want at least %d" % (len(printed), args.min_cases))
        return 1

    ns = [n for n, _ in printed]
    jobs = args.jobs or os.cpu_count() or 1
    chunks = [ns[k::jobs * 8] for k in range(jobs * 8)]
    with multiprocessing.Pool(jobs) as pool:
        expected = dict(pair for chunk in pool.map(reference_chunk, chunks) for pair in chunk)

    wrong = [(n, bits) for n, bits in printed if expected[n] != bits]
    for n, bits in wrong[:10]:
        print("FAIL n = %d: printed %016x, the correctly rounded value is %016x" %
              (n, bits, expected[n]))

    libc_off = []
    libc_digits = []
    for n in ns:
        libc = math.pow(base_of(n), n)
        if bits_of(libc) != expected[n]:
            libc_off.append(n)
            right = struct.unpack("<d", struct.pack("<Q", expected[n]))[0]
            if "%.15g" % libc != "%.15g" % right:
                libc_digits.append((n, "%.15g" % libc, "%.15g" % right))
    print("%d cases from n = %d to %d, %d not correctly rounded" %
          (len(printed), min(ns), max(ns), len(wrong)))
    example = (" (first at n = %d)" % libc_off[0]) if libc_off else ""
    print("this machine's C library pow is not correctly rounded at %d of them%s; "
          "%d change the 15 digits shown" % (len(libc_off), example, len(libc_digits)))
    for n, shown, right in libc_digits[:5]:
        print("  n = %d: the C library's pow shows %s, the correctly rounded value %s" %
              (n, shown, right))
    if wrong:
        return 1
    print("ok every printed value is the correctly rounded one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
