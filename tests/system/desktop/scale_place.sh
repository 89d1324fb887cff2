#!/bin/sh
# SPDX-License-Identifier: MIT
# The whole program at a large scale factor on a private Xvfb of 1280x1024 with no window
# manager: every device pixel of the window, as the X server has it, lies on the screen.
# usage: scale_place.sh <program> <scale factor>
set -u
program=$1
factor=$2
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/checks.sh"
require Xvfb xdotool xwininfo timeout

start_xvfb || { fail "Xvfb did not start"; finish; }
private_session
QT_SCALE_FACTOR=$factor
export QT_SCALE_FACTOR
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE

"$program" 2>"$work/stderr" &
app=$!
pids="$app $pids"

main=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
if [ -z "$main" ]; then
    fail "the window did not appear"
    finish
fi
set -- $(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
x=$1 y=$2 w=$3 h=$4
# 417 x 217 logical pixels, each of them scaled and rounded as Qt does.
ew=$(awk -v f="$factor" 'BEGIN {print int(417 * f + 0.5)}')
eh=$(awk -v f="$factor" 'BEGIN {print int(217 * f + 0.5)}')
[ "$w" -eq "$ew" ] && [ "$h" -eq "$eh" ] && ok "window ${w}x$h device pixels" ||
    fail "window ${w}x$h device pixels, not ${ew}x$eh"
[ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ] && ok "columns $x..$((x + w - 1)) on the screen" ||
    fail "columns $x..$((x + w - 1)) of a 1280 wide screen"
[ "$y" -ge 0 ] && [ $((y + h)) -le 1024 ] && ok "rows $y..$((y + h - 1)) on the screen" ||
    fail "rows $y..$((y + h - 1)) of a 1024 high screen"
finish
