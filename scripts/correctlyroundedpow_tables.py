#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes src/core/CorrectlyRoundedPowTables.inc: the reciprocals and logarithms of the two
# reduction steps of the logarithm, the powers of two of the exponential and the split ln 2,
# each to double-double (or better) from 200-bit arithmetic. Run it again only to change them.
import sys
from mpmath import mp, mpf, log, ln2

mp.prec = 200

LOG1_SIZE = 256           # first step: x - 1 in steps of 2^-8
LOG2_SHIFT = 17           # second step: what is left in steps of 2^-17
LOG2_MIN, LOG2_MAX = -264, 520
EXP_BITS = 12             # y is reduced to a multiple of ln 2 / 2^12


def dbl(v):
    return float(v)       # mpmath rounds to nearest


def dd(v):
    hi = dbl(v)
    lo = dbl(v - mpf(hi))
    return hi, lo


def hexf(v):
    return float(v).hex()


def trunc_bits(v, bits):
    # v rounded to a double of at most `bits` significant bits
    m, e = mp.frexp(v)
    return float(mp.nint(m * 2**bits) / 2**bits * mpf(2)**e)


out = []
out.append("// SPDX-License-Identifier: MIT")
out.append("// Written by scripts/correctlyroundedpow_tables.py; do not edit by hand.")
out.append("")
out.append("// 1/c rounded to double for c = 1 + (i + 1/2)/256, and log(1/r) of that double.")
out.append("constexpr int kLog1Size = %d;" % LOG1_SIZE)
out.append("constexpr Log1Entry kLog1[kLog1Size] = {")
for i in range(LOG1_SIZE):
    if i == 0:
        r = 1.0
    else:
        r = dbl(1 / (1 + (mpf(i) + mpf(1) / 2) / LOG1_SIZE))
    hi, lo = dd(-log(mpf(r)))
    out.append("    {%s, %s, %s}," % (hexf(r), hexf(hi), hexf(lo)))
out.append("};")
out.append("")
out.append("// 1/(1 + j/2^%d) rounded to double, and log(1/r) of that double, j from %d." %
           (LOG2_SHIFT, LOG2_MIN))
out.append("constexpr int kLog2Shift = %d;" % LOG2_SHIFT)
out.append("constexpr int kLog2Min = %d;" % LOG2_MIN)
out.append("constexpr int kLog2Max = %d;" % LOG2_MAX)
out.append("constexpr Log1Entry kLog2[kLog2Max - kLog2Min + 1] = {")
for j in range(LOG2_MIN, LOG2_MAX + 1):
    r = 1.0 if j == 0 else dbl(1 / (1 + mpf(j) / 2**LOG2_SHIFT))
    hi, lo = dd(-log(mpf(r)))
    out.append("    {%s, %s, %s}," % (hexf(r), hexf(hi), hexf(lo)))
out.append("};")
out.append("")
half = EXP_BITS // 2
out.append("// 2^(a/%d) and 2^(b/%d) to double-double." % (2**half, 2**EXP_BITS))
out.append("constexpr int kExpBits = %d;" % EXP_BITS)
for name, den in (("kExp1", 2**half), ("kExp2", 2**EXP_BITS)):
    out.append("constexpr DoubleDouble %s[%d] = {" % (name, 2**half))
    for a in range(2**half):
        hi, lo = dd(mpf(2) ** (mpf(a) / den))
        out.append("    {%s, %s}," % (hexf(hi), hexf(lo)))
    out.append("};")
out.append("")
c = ln2 / 2**EXP_BITS
c1 = trunc_bits(c, 30)
c2 = trunc_bits(c - c1, 30)
c3 = dbl(c - c1 - c2)
out.append("// ln 2 / 2^%d as c1 + c2 + c3, c1 and c2 of 30 bits so that k * c1 and k * c2 are" % EXP_BITS)
out.append("// exact for |k| < 2^23; and 2^%d / ln 2." % EXP_BITS)
out.append("constexpr double kLn2Part1 = %s;" % hexf(c1))
out.append("constexpr double kLn2Part2 = %s;" % hexf(c2))
out.append("constexpr double kLn2Part3 = %s;" % hexf(c3))
out.append("constexpr double kInvLn2Scaled = %s;" % hexf(dbl(1 / c)))
sys.stdout.write("\n".join(out) + "\n")
