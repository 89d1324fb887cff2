# SPDX-License-Identifier: MIT
# Sourced by the scripts that check a list of things and report each: "ok" or "FAIL" a line,
# and at the end (finish) the count of failures and the script's status.
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
ok() { echo "ok   $*"; }
finish() {
    if [ $failures -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    exit 0
}
