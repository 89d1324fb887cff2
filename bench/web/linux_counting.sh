#!/bin/sh
# SPDX-License-Identifier: MIT
# The Linux program's CPU while counting, for the page's figure beside it: on a private X server
# (no window manager, so the window is where its table places it), started by a click on
# 計算開始, its CPU and the X server's read from /proc over SECONDS.
# usage: linux_counting.sh PROGRAM [SECONDS]     (run inside xvfb-session.sh)
set -eu
PROGRAM=$1
SECONDS_COUNTED=${2:-30}
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
PULSE_SERVER=unix:/nonexistent "$PROGRAM" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    xdotool search --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
# 計算開始: the window's client area at (333, 199), the button at (336, 0) in it, 81 x 25.
xdotool mousemove 709 211 click 1
# The session's own server (the newest Xvfb of the machine may be another test's, gone before
# the end of the count).
xserver=${EAPPROX_XVFB_PID:?run inside xvfb-session.sh}
start_p=$(cpu $pid) start_x=$(cpu "$xserver") start=$(date +%s.%N)
sleep "$SECONDS_COUNTED"
end_p=$(cpu $pid) end_x=$(cpu "$xserver") end=$(date +%s.%N)
awk -v p0="$start_p" -v p1="$end_p" -v x0="$start_x" -v x1="$end_x" -v t0="$start" -v t1="$end" 'BEGIN {
    t = t1 - t0
    printf "Linux program while counting (Xvfb): %.3f of a core, its X server %.3f\n", (p1 - p0) / 100 / t, (x1 - x0) / 100 / t }'
