# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the program under a display server of their own: a private
# work folder, and the processes they start in $pids, stopped by pid however the script ends.
# A script whose tools are missing skips with one line.
SKIP=77
require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $SKIP; }
    done
}
work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
