#!/bin/sh
# SPDX-License-Identifier: MIT
# The program under a real window manager (openbox on a private Xvfb): the window at its place,
# a fullscreen request undone, and the exit question owned by the window, modal, centred over
# it, wide enough for its title, and never minimized alone.
# usage: window_manager.sh <program>
set -u
program=$1
. "$(dirname "$0")/harness.sh"
require Xvfb openbox xdotool wmctrl xprop xwininfo timeout
fail() { echo "FAIL: $*"; [ -s "$work/stderr" ] && sed 's/^/    program: /' "$work/stderr"; exit 1; }

start_xvfb || fail "Xvfb did not start"
private_session
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_SCALE_FACTOR

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids="$! $pids"
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || fail "openbox did not start"
    sleep 0.1
done

"$program" 2>"$work/stderr" &
app=$!
pids="$app $pids"

# The window's name begins with a blank; the box's title does not.
find_window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
state() { xprop -id "$1" _NET_WM_STATE; }
wm_state() { xprop -id "$1" WM_STATE | awk '/window state/ {print $3}'; }
# Polls a condition for up to two seconds.
within() {
    n=0
    until eval "$1"; do
        n=$((n + 1))
        [ $n -le 40 ] || return 1
        sleep 0.05
    done
}

main=$(find_window '^ 自然対数の底ｅの近似$')
[ -n "$main" ] || fail "the window did not appear"
[ "$(geometry "$main")" = "333 199 417 217" ] || fail "window at $(geometry "$main")"
echo "window at its place: $(geometry "$main")"

# A fullscreen request that the window manager grants is undone, once.
wmctrl -i -r "$main" -b add,fullscreen
within '[ "$(geometry "$main")" = "333 199 417 217" ] && ! state "$main" | grep -q FULLSCREEN' ||
    fail "after a fullscreen request: $(geometry "$main"), $(state "$main")"
sleep 0.3
[ "$(geometry "$main")" = "333 199 417 217" ] || fail "moved again to $(geometry "$main")"
echo "fullscreen request undone"

# The exit question, from a click on 終　了.
xdotool mousemove 365 211 click 1
box=$(find_window '^自然対数の底ｅの近似$')
[ -n "$box" ] || fail "no exit question"
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
[ "$((transient))" -eq "$main" ] || fail "box transient for $transient, window is $main"
state "$box" | grep -q _NET_WM_STATE_MODAL || fail "box not modal: $(state "$box")"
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
within centred ||
    fail "box $box_w px wide, centred at $box_cx,$box_cy, window at $main_cx,$main_cy"
echo "box: transient for the window, modal, $box_w px wide, centre off by $dx,$dy"

# Minimized alone it would leave the window looking hung: it goes with the window.
xdotool windowminimize "$box"
sleep 0.5
if [ "$(wm_state "$box")" = Iconic ]; then
    [ "$(wm_state "$main")" = Iconic ] || fail "the box was minimized alone"
    wmctrl -i -a "$main"
    within '[ "$(wm_state "$box")" = Normal ] && [ "$(wm_state "$main")" = Normal ]' ||
        fail "box $(wm_state "$box"), window $(wm_state "$main") after restoring the window"
fi
echo "box minimized with the window, restored with it"

# Yes (the default button) ends the program.
xdotool key --window "$box" Return
await_exit "$app" 60 || fail "the program did not end on Yes"
[ $status -eq 0 ] || fail "exit status $status"
echo "ended with status 0"
