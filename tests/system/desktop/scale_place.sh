#!/bin/sh
# SPDX-License-Identifier: MIT
# The whole program at a large scale factor on a private Xvfb of 1280x1024 with no window
# manager: every device pixel of the window, as the X server has it, lies on the screen.
# usage: scale_place.sh <scale factor>   (the program and the window's table named as harness.sh
#   says)
set -u
factor=$1
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require Xvfb xdotool xwininfo
require_program

start_xvfb
private_session
QT_SCALE_FACTOR=$factor
export QT_SCALE_FACTOR
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE

start_program
main=$(wait_for 10 window --pid "$app")
[ -n "$main" ] || fail "the window did not appear"
set -- $(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
x=$1 y=$2 w=$3 h=$4
# The client area's logical pixels, each of them scaled and rounded as Qt does.
set -- $(table client_size)
ew=$(awk -v f="$factor" -v n="$1" 'BEGIN {print int(n * f + 0.5)}')
eh=$(awk -v f="$factor" -v n="$2" 'BEGIN {print int(n * f + 0.5)}')
check "window ${w}x$h device pixels, ${ew}x$eh wanted" [ "$w" -eq "$ew" -a "$h" -eq "$eh" ]
check "columns $x..$((x + w - 1)) of a 1280 wide screen" [ "$x" -ge 0 -a $((x + w)) -le 1280 ]
check "rows $y..$((y + h - 1)) of a 1024 high screen" [ "$y" -ge 0 -a $((y + h)) -le 1024 ]
finish
