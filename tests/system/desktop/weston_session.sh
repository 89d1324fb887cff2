#!/bin/sh
# SPDX-License-Identifier: MIT
# The program on a Wayland session (a headless Weston with XWayland, started and stopped here):
# with XWayland there it runs through it, as an X11 window at its fixed size; without it, it
# runs natively and a maximize request neither ends it nor stretches it.
# usage: weston_session.sh <tst_wayland>   (the program and the window's table named as
#   harness.sh says)
set -u
native_test=$1
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require weston Xwayland xdotool xwininfo
require_program

private_session
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
socket=eapprox-test-$$
weston --backend=headless-backend.so --use-pixman --xwayland --socket=$socket \
    --width=1280 --height=1024 --idle-time=0 >"$work/weston.log" 2>&1 &
pids="$!"
listening() {
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q 'xserver listening on display' "$work/weston.log"
}
wait_for 10 listening || fail "weston did not start"
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)

# A Wayland session with XWayland: the program's window appears on the X server.
DISPLAY=$xdisplay WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
export DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE
start_program
window=$(wait_for 15 window --name "^$(table title)\$")
[ -n "$window" ] || fail "no X11 window through XWayland"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
check "window through XWayland is $size, the client area $(table client_size)" \
    [ "$size" = "$(table client_size)" ]
check "the program runs on" kill -0 "$app"
stop "$app"

# No XWayland: natively on Wayland, and a maximize request does no harm. Under the sanitizer
# build, leaks are not looked for in this one run: Qt 6.4's Wayland plugin leaves protocol
# objects of libwayland-client behind at exit, and its unloaded modules cannot be named in a
# suppression.
natively() {
    env -u DISPLAY QT_QPA_PLATFORM=wayland \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$native_test" >"$work/native.log" 2>&1
}
check "natively on Wayland" natively
grep -E '^(PASS|SKIP)' "$work/native.log" | sed 's/^/native: /'
grep -q '^SKIP' "$work/native.log" && missing "Qt's wayland platform"
finish
