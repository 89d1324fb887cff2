#!/bin/sh
# SPDX-License-Identifier: MIT
# The program under a real window manager (openbox on a private Xvfb): the window at its place,
# a fullscreen request undone, and the exit question owned by the window, modal, centred over
# it, wide enough for its title, and never minimized alone.
# usage: window_manager.sh   (the program and the window's table named as harness.sh says)
set -u
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require Xvfb openbox xdotool wmctrl xprop xwininfo
require_program

start_xvfb
private_session
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_SCALE_FACTOR

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids="$! $pids"
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 10 managed || fail "openbox did not start"

start_program

# Where the window's table puts it, and the middle of 終　了 on the screen.
place="$(table place) $(table client_size)"
set -- $place
left=$1 top=$2
set -- $(table centre Command3)
exit_x=$((left + $1)) exit_y=$((top + $2))

# The window's name begins with a blank; the box's title does not.
main=$(wait_for 10 window --name "^$(table title)\$")
box_title=$(table box_title)
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
state() { xprop -id "$1" _NET_WM_STATE; }
wm_state() { xprop -id "$1" WM_STATE | awk '/window state/ {print $3}'; }
at_place() { [ "$(geometry "$main")" = "$place" ]; }
put_back() { at_place && ! state "$main" | grep -q FULLSCREEN; }
both_normal() { [ "$(wm_state "$box")" = Normal ] && [ "$(wm_state "$main")" = Normal ]; }

[ -n "$main" ] || fail "the window did not appear"
check "window at $(geometry "$main"), its place $place" at_place

# A fullscreen request that the window manager grants is undone, once.
wmctrl -i -r "$main" -b add,fullscreen
wait_for 2 put_back
check "after a fullscreen request: $(geometry "$main"), $(state "$main")" put_back
sleep 0.3
check "not moved again: $(geometry "$main")" at_place

# The exit question, from a click on 終　了.
xdotool mousemove "$exit_x" "$exit_y" click 1
box=$(wait_for 10 window --name "^$box_title\$")
[ -n "$box" ] || fail "no exit question"
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
check "box transient for $transient, window is $main" [ "$((transient))" -eq "$main" ]
check "box modal: $(state "$box")" eval 'state "$box" | grep -q _NET_WM_STATE_MODAL'
set -- $(geometry "$main")
main_cx=$(($1 + $3 / 2)); main_cy=$(($2 + $4 / 2))
# The box takes its final size and place a moment after it is mapped, and later on a busy machine.
# Qt places it before the window manager has told it the box's own frame, so the centre may be
# off by up to a frame's width (openbox: 10 px across, a title bar down).
centred() {
    set -- $(geometry "$box")
    box_cx=$(($1 + $3 / 2)); box_cy=$(($2 + $4 / 2)); box_w=$3
    dx=$((box_cx - main_cx)); dy=$((box_cy - main_cy))
    [ "$box_w" -ge 240 ] && [ ${dx#-} -le 12 ] && [ ${dy#-} -le 40 ]
}
wait_for 2 centred
check "box $box_w px wide, centred at $box_cx,$box_cy (off by $dx,$dy), window at $main_cx,$main_cy" \
    centred

# Minimized alone it would leave the window looking hung: it goes with the window.
xdotool windowminimize "$box"
sleep 0.5
if [ "$(wm_state "$box")" = Iconic ]; then
    check "the box was minimized with the window" [ "$(wm_state "$main")" = Iconic ]
    wmctrl -i -a "$main"
    wait_for 2 both_normal
    check "box $(wm_state "$box"), window $(wm_state "$main") after restoring the window" both_normal
fi

# Yes (the default button) ends the program.
xdotool key --window "$box" Return
await_exit "$app" 3 || fail "the program did not end on Yes"
check "ended with status $status" [ $status -eq 0 ]
finish
