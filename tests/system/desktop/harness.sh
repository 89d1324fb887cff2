# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the program under a display server of their own: a private
# work folder, and the processes they start in $pids, stopped by pid however the script ends.
# A script whose tools are missing skips with one line.
SKIP=77
require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $SKIP; }
    done
}
work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A private Xvfb of 1280x1024 (further Xvfb options as arguments), stopped with the rest. It
# picks a free display itself and writes the number once it accepts clients; DISPLAY names it.
# Fails, with the server's log on stderr, if it ends or is not up within 10 s.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    pids="$! $pids"
    xvfb=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -gt 100 ]; then
            cat "$work/xvfb.log" >&2
            return 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
}

# The session's runtime folder, private, and no sound server (a script that wants one starts its
# own). With "home": a private home with its own settings and state folders too.
private_session() {
    mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR=$work/runtime
    PULSE_SERVER=unix:/nonexistent
    export XDG_RUNTIME_DIR PULSE_SERVER
    if [ "${1:-}" = home ]; then
        mkdir -m 700 "$work/home"
        HOME=$work/home
        XDG_CONFIG_HOME=$work/home/config
        XDG_STATE_HOME=$work/home/state
        export HOME XDG_CONFIG_HOME XDG_STATE_HOME
    fi
}

# Waits for process <pid>, the last one put in $pids, to end by itself within <steps> of 50 ms;
# then $status is its exit status and it is no longer one to stop. Returns 1 if it still runs.
await_exit() {
    n=0
    while kill -0 "$1" 2>/dev/null; do
        n=$((n + 1))
        [ $n -le "$2" ] || return 1
        sleep 0.05
    done
    wait "$1"
    status=$?
    pids=$(echo "$pids" | sed "s/^$1 //")
}
