#!/bin/sh
# SPDX-License-Identifier: MIT
# The program holds nothing that only tests use: none of the environment variables the driven
# program reads (so nothing in it can be armed from outside), no code of src/testing, and the
# sound plugin no copy of the program's message handler. Each check is made on the driven
# program too, which must have what the program lacks, so that a check that finds nothing
# anywhere fails.
# usage: shipped-check.sh <program> <driven program> <sound plugin> <source folder>
set -u

program=$1
driven=$2
plugin=$3
top=$4
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require nm strings

lacks_string() { ! strings "$1" | grep -q "$2"; }
lacks_symbols() {
    found=$(nm -C "$@" | grep -E "$pattern")
    [ -z "$found" ] || { echo "     found: $found"; return 1; }
}

# The names as the driven program's source reads them, so that the list cannot fall behind.
names=$(sed -n 's/.*qEnvironmentVariable("\([A-Z_]*\)").*/\1/p' "$top/src/testing/DesktopDrivenProgram.cpp")
if [ -z "$names" ]; then
    fail "no environment variable found in src/testing/DesktopDrivenProgram.cpp"
fi
for name in $names; do
    if strings "$driven" | grep -qx "$name"; then
        ok "the driven program reads $name"
    else
        fail "the driven program does not hold $name: the checks below would prove nothing"
    fi
    check "the program holds no $name" lacks_string "$program" "$name"
done

# Defined symbols of the files of src/testing, by their namespaces and functions.
testing='FaultInjection::|setTimerOptions\(|ApproxStateTesting::'
if nm -C --defined-only "$driven" | grep -qE "$testing"; then
    ok "the driven program has the code of src/testing"
else
    fail "no code of src/testing found in the driven program: the check below would prove nothing"
fi
pattern=$testing
check "the program has no code of src/testing" lacks_symbols --defined-only "$program"

# One message handler in the process: the program's, which the plugin asks through its host.
if nm -C --defined-only "$program" | grep -q 'HeldMessages::'; then
    ok "the program has the message handler"
else
    fail "the program defines no HeldMessages: the check below would prove nothing"
fi
pattern=HeldMessages
check "the sound plugin has no message handler of its own" lacks_symbols "$plugin"

finish
