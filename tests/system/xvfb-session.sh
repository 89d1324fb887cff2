#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a test program on a private X server with its own D-Bus session, the way a desktop
# session offers the accessibility bus to the program; everything started here is stopped
# again, whatever the command's outcome. (The Python scripts start the same session themselves,
# through harness.py.)
# usage: xvfb-session.sh <seconds> <command> [arguments...]
set -u
system=$(cd "$(dirname "$0")" && pwd)
. "$system/harness.sh"

limit=$1
shift
require Xvfb dbus-run-session dbus-send timeout

# -noreset: what a client leaves on the root window (the desktop's resources) stays there when
# it disconnects, as it does on a desktop whose window manager keeps the server busy.
start_xvfb -noreset
# Whoever measures the server's own CPU finds it by this, not among the machine's other Xvfbs.
EAPPROX_XVFB_PID=$xvfb
export EAPPROX_XVFB_PID
# No sound server: the program must do without one.
private_session
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# The limit stays below the test's own, so that the clean-up still runs. As a desktop session
# does, the accessibility bus is started before any program: Qt joins it only once it is there.
timeout -k 5 "$limit" dbus-run-session -- sh -c '
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || exit 1
    exec "$@"' sh "$@" 2>"$work/stderr"
status=$?
# The bus daemon's notes about file limits it may not raise are noise here.
grep -v '^dbus-daemon\[' "$work/stderr" >&2
[ $status -eq 124 ] && echo "FAIL gave up after $limit seconds" >&2
exit $status
