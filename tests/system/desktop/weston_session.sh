#!/bin/sh
# SPDX-License-Identifier: MIT
# The program on a Wayland session (a headless Weston with XWayland, started and stopped here):
# with XWayland there it runs through it, as an X11 window at its fixed size; without it, it
# runs natively and a maximize request neither ends it nor stretches it.
# usage: weston_session.sh <program> <tst_wayland>
set -u
program=$1
native_test=$2
. "$(dirname "$0")/harness.sh"
require weston Xwayland xdotool xwininfo timeout
fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "  $(basename "$log"):"; tail -n 15 "$log" | sed "s/^/    /"; done
    exit 1
}

private_session
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
socket=eapprox-test-$$
weston --backend=headless-backend.so --use-pixman --xwayland --socket=$socket \
    --width=1280 --height=1024 --idle-time=0 >"$work/weston.log" 2>&1 &
pids="$!"
n=0
until [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q 'xserver listening on display' "$work/weston.log"; do
    n=$((n + 1))
    [ $n -le 100 ] || fail "weston did not start"
    sleep 0.1
done
xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)

# A Wayland session with XWayland: the program's window appears on the X server.
env DISPLAY="$xdisplay" WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland "$program" \
    2>"$work/program.log" &
app=$!
pids="$app $pids"
window=$(DISPLAY=$xdisplay timeout 15 xdotool search --sync --onlyvisible --name '^ 自然対数の底ｅの近似$' | head -n 1)
[ -n "$window" ] || fail "no X11 window through XWayland"
size=$(DISPLAY=$xdisplay xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 417x217 ] || fail "window through XWayland is $size"
kill -0 "$app" || fail "the program ended"
echo "through XWayland: X11 window $window, $size"
kill "$app"
wait "$app" 2>/dev/null
pids=$(echo "$pids" | sed "s/^$app //")

# No XWayland: natively on Wayland, and a maximize request does no harm. Under the sanitizer
# build, leaks are not looked for in this one run: Qt 6.4's Wayland plugin leaves protocol
# objects of libwayland-client behind at exit, and its unloaded modules cannot be named in a
# suppression.
env WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$native_test" >"$work/native.log" 2>&1 || fail "natively on Wayland"
grep -E '^(PASS|SKIP)' "$work/native.log" | sed 's/^/native: /'
grep -q '^SKIP' "$work/native.log" && { echo "SKIP: Qt's wayland platform is not installed"; exit $SKIP; }
exit 0
