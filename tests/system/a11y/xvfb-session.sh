#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command on a private X server with its own D-Bus session, the way a desktop session
# offers the accessibility bus to the program and to a screen reader; everything started here
# is stopped again, whatever the command's outcome.
# usage: xvfb-session.sh [--pyatspi] <seconds> <command> [arguments...]
#   --pyatspi: the command needs Debian's pyatspi (skipped without it)
set -u
. "$(dirname "$0")/../desktop/harness.sh"

pyatspi=no
if [ "${1:-}" = "--pyatspi" ]; then
    pyatspi=yes
    shift
fi
limit=$1
shift

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed" >&2
    exit $SKIP
fi
# Debian's pyatspi is built for the system interpreter only.
if [ $pyatspi = yes ] && ! /usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1; then
    echo "SKIP: /usr/bin/python3 cannot import pyatspi" >&2
    exit $SKIP
fi
for tool in dbus-run-session dbus-send timeout; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "FAIL: $tool is not installed" >&2
        exit 1
    fi
done

# -noreset: what a client leaves on the root window (the desktop's resources) stays there when
# it disconnects, as it does on a desktop whose window manager keeps the server busy.
if ! start_xvfb -noreset; then
    echo "FAIL: Xvfb did not start" >&2
    exit 1
fi
# No sound server: the program must do without one.
private_session
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# The limit stays below the test's own, so that the harness's clean-up still runs. As a desktop
# session does, the accessibility bus is started before any program: Qt joins it only once it
# is there.
timeout -k 5 "$limit" dbus-run-session -- sh -c '
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null || exit 1
    exec "$@"' sh "$@" 2>"$work/stderr"
status=$?
# The bus daemon's notes about file limits it may not raise are noise here.
grep -v '^dbus-daemon\[' "$work/stderr" >&2
[ $status -eq 124 ] && echo "FAIL: gave up after $limit seconds" >&2
exit $status
