#!/bin/sh
# SPDX-License-Identifier: MIT
# The window's and the exit question's titles as X11 tools and window lists read them, in
# WM_NAME and _NET_WM_NAME, whatever the locale the program starts under: one that is not
# UTF-8, one that is not installed, and a UTF-8 one.
# usage: locale_title.sh   (the program and the window's table named as harness.sh says)
set -u
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require Xvfb xdotool xprop
require_program

start_xvfb
private_session
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_SCALE_FACTOR LANGUAGE
unset LC_ALL LC_CTYPE LC_MESSAGES

window_title=$(table title)
box_title=$(table box_title)
set -- $(table centre Command3)
exit_x=$1 exit_y=$2
set -- $(table place)
exit_x=$((exit_x + $1)) exit_y=$((exit_y + $2))

# Both properties of one window, decoded by a UTF-8 reader: "<WM_NAME>|<_NET_WM_NAME>".
names() {
    wm=$(LC_ALL=C.UTF-8 xprop -id "$1" WM_NAME | sed -n 's/^WM_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p')
    net=$(LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME |
        sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    echo "$wm|$net"
}
# A window of the program's other than its main one.
other_window() {
    for w in $(xdotool search --onlyvisible --classname eapprox 2>/dev/null); do
        [ "$w" != "$main" ] && echo "$w" && return 0
    done
    return 1
}

for locale in LANG=C LC_ALL=C LANG=xx_YY.UTF-8 LANG=C.UTF-8; do
    env "$locale" "$program" 2>"$work/program.log" &
    app=$!
    pids="$app $pids"
    # Its place, as no window manager moves it.
    main=$(wait_for 10 window --classname eapprox)
    if [ -z "$main" ]; then
        check "$locale: the window appears" false
        sed 's/^/    program: /' "$work/program.log"
    else
        got=$(names "$main")
        check "$locale: window WM_NAME|_NET_WM_NAME = \"$got\"" \
            [ "$got" = "$window_title|$window_title" ]
        # The exit question, from a click on 終　了.
        xdotool mousemove "$exit_x" "$exit_y" click 1
        box=$(wait_for 10 other_window)
        if [ -z "$box" ]; then
            check "$locale: an exit question" false
        else
            got=$(names "$box")
            check "$locale: exit question WM_NAME|_NET_WM_NAME = \"$got\"" \
                [ "$got" = "$box_title|$box_title" ]
        fi
    fi
    stop "$app"
done
finish
