#!/bin/sh
# SPDX-License-Identifier: MIT
# The window's and the exit question's titles as X11 tools and window lists read them, in
# WM_NAME and _NET_WM_NAME, whatever the locale the program starts under: one that is not
# UTF-8, one that is not installed, and a UTF-8 one.
# usage: locale_title.sh <program>
set -u
program=$1
. "$(dirname "$0")/harness.sh"
. "$(dirname "$0")/checks.sh"
require Xvfb xdotool xprop timeout

start_xvfb || { fail "Xvfb did not start"; finish; }
private_session
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_SCALE_FACTOR LANGUAGE
unset LC_ALL LC_CTYPE LC_MESSAGES

window_title=' 自然対数の底ｅの近似'
box_title='自然対数の底ｅの近似'

# Both properties of one window, decoded by a UTF-8 reader: "<WM_NAME>|<_NET_WM_NAME>".
names() {
    wm=$(LC_ALL=C.UTF-8 xprop -id "$1" WM_NAME | sed -n 's/^WM_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p')
    net=$(LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME |
        sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    echo "$wm|$net"
}

for locale in LANG=C LC_ALL=C LANG=xx_YY.UTF-8 LANG=C.UTF-8; do
    env "$locale" "$program" 2>"$work/stderr" &
    app=$!
    pids="$app $pids"
    # Its place, as no window manager moves it.
    main=$(timeout 10 xdotool search --sync --onlyvisible --classname eapprox 2>/dev/null | head -n 1)
    if [ -z "$main" ]; then
        fail "$locale: the window did not appear"
        sed 's/^/    program: /' "$work/stderr"
    else
        got=$(names "$main")
        [ "$got" = "$window_title|$window_title" ] && ok "$locale: window \"$window_title\"" ||
            fail "$locale: window WM_NAME|_NET_WM_NAME = \"$got\""
        # The exit question, from a click on 終　了.
        xdotool mousemove 365 211 click 1
        box=""
        n=0
        while [ -z "$box" ] && [ $n -le 100 ]; do
            for w in $(xdotool search --onlyvisible --classname eapprox 2>/dev/null); do
                [ "$w" != "$main" ] && box=$w
            done
            n=$((n + 1))
            [ -n "$box" ] || sleep 0.1
        done
        if [ -z "$box" ]; then
            fail "$locale: no exit question"
        else
            got=$(names "$box")
            [ "$got" = "$box_title|$box_title" ] && ok "$locale: exit question \"$box_title\"" ||
                fail "$locale: exit question WM_NAME|_NET_WM_NAME = \"$got\""
        fi
    fi
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    pids=$(echo "$pids" | sed "s/^$app //")
done
finish
