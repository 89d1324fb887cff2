# SPDX-License-Identifier: MIT
# Sourced by every shell script of the tests, after it has set $system to this folder:
#     system=$(cd "$(dirname "$0")/.." && pwd); . "$system/harness.sh"
# It gives the checks one meaning in every script (and in harness.py), a private work folder,
# and the servers a script starts (a private Xvfb, the session's folders, a PulseAudio null
# sink), each stopped by its pid however the script ends.
#
#   check <what> <command...>  runs the command: "ok   what", or "FAIL what", recorded; goes on
#   fail <what>                "FAIL what", recorded, and the script ends now
#   ok <what>                  a check that the script made itself passed
#   finish                     ends the script: status 1 after a failure (with the logs in
#                              $work), else 0
#   require <tool...>          a tool that is not installed fails the test where CI=true and
#                              skips it elsewhere (status 77, ctest's SKIP_RETURN_CODE)
#   require_program            $program, the program the tests start (EAPPROX_PROGRAM, which
#                              ctest sets), must be there
#   wait_for <s> <command...>  runs the command every 50 ms until it succeeds, for up to <s>
#                              seconds; its output is that of the run that succeeded
#   table <query>              the window's table, as the build writes it from the program's
#                              own: title, box_title, place, client_size ("x y" / "w h"),
#                              rect NAME ("x y w h" in the client area), centre NAME, caption NAME
SKIP=77
program=${EAPPROX_PROGRAM:-}
work=$(mktemp -d)
pids=""
failures=0

cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# Ended from outside by a signal: what the session was doing is told too.
trap 'echo "FAIL ended by a signal"; failures=$((failures + 1)); finish' INT TERM HUP

ok() { echo "ok   $*"; }

check() {
    what=$1
    shift
    if "$@"; then
        ok "$what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}

# Why a script failed, as far as its desktop can tell: the screen as it is now (a PNG file)
# and the windows on it, and the end of what the servers and the program wrote; kept in a
# folder of EAPPROX_FAILED_DIR (ctest names one in the build tree) or of the temporary folder.
show_logs() {
    kept=$(mkdir -p "${EAPPROX_FAILED_DIR:-${TMPDIR:-/tmp}}" &&
        mktemp -d "${EAPPROX_FAILED_DIR:-${TMPDIR:-/tmp}}/$(basename "$0" .sh)-XXXXXX") || kept=
    echo "--- the session at the failure${kept:+ (kept in $kept)} ---"
    if [ -n "${DISPLAY:-}" ] && [ -n "${xvfb:-}" ] && kill -0 "$xvfb" 2>/dev/null; then
        if [ -n "$kept" ] && command -v xwd >/dev/null && command -v convert >/dev/null &&
            xwd -root -silent 2>/dev/null | convert xwd:- "$kept/screen-at-failure.png" 2>/dev/null
        then
            echo "the screen at the failure: $kept/screen-at-failure.png"
        fi
        if command -v xdotool >/dev/null; then
            echo "windows on the screen:"
            for id in $(xdotool search --onlyvisible --name . 2>/dev/null | head -n 20); do
                echo "  $id '$(xdotool getwindowname "$id" 2>/dev/null)'" \
                    "$(xdotool getwindowgeometry "$id" 2>/dev/null | tr -s '\n ' '  ')"
            done
        fi
    fi
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        [ -z "$kept" ] || cp "$log" "$kept/"
        echo "--- $(basename "$log") (end) ---"
        tail -n 30 "$log"
    done
    echo "--- end of the session's report ---"
}

finish() {
    if [ $failures -ne 0 ]; then
        echo "$failures check(s) failed"
        show_logs
        exit 1
    fi
    exit 0
}

fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
    finish
}

missing() {
    if [ "${CI:-}" = true ]; then
        fail "$1 is not installed"
    fi
    echo "SKIP: $1 is not installed"
    exit $SKIP
}

require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing "$tool"
    done
}

require_program() {
    [ -n "$program" ] || fail "EAPPROX_PROGRAM does not name the program (ctest sets it)"
    [ -x "$program" ] || fail "$program is missing"
}

wait_for() {
    steps=$(($1 * 20))
    shift
    until "$@"; do
        steps=$((steps - 1))
        [ $steps -gt 0 ] || return 1
        sleep 0.05
    done
}

table() { /usr/bin/python3 "$system/harness.py" table "$@"; }

# A private Xvfb of 1280x1024 (further Xvfb options as arguments), stopped with the rest. It
# picks a free display itself and writes the number once it accepts clients; DISPLAY names it.
# Fails, with the server's log, if it ends or is not up within 10 s. It never resets: a server
# that resets as its last client leaves refuses a client that comes meanwhile (the program
# starting while `wait_for ... window` polls for it with xdotool).
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset "$@" 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    pids="$! $pids"
    xvfb=$!
    wait_for 10 xvfb_settled
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
}
# Up, or ended.
xvfb_settled() { [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null; }

# The session's runtime folder, private, and no sound server (start_pulse starts one). With
# "home": a private home with its own settings and state folders too.
private_session() {
    mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR=$work/runtime
    PULSE_SERVER=unix:/nonexistent
    export XDG_RUNTIME_DIR PULSE_SERVER
    unset PULSE_SINK PULSE_COOKIE
    if [ "${1:-}" = home ]; then
        mkdir -m 700 "$work/home"
        HOME=$work/home
        XDG_CONFIG_HOME=$work/home/config
        XDG_STATE_HOME=$work/home/state
        export HOME XDG_CONFIG_HOME XDG_STATE_HOME
    fi
}

# A PulseAudio server of the session's with a null sink named "null" (after private_session),
# stopped with the rest; PULSE_SERVER names it.
start_pulse() {
    printf '%s\n' "load-module module-null-sink sink_name=null rate=44100" \
        "load-module module-native-protocol-unix" "set-default-sink null" >"$work/pulse.pa"
    env -u PULSE_SERVER pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no -F "$work/pulse.pa" >"$work/pulse.log" 2>&1 &
    pids="$! $pids"
    PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    export PULSE_SERVER
    wait_for 30 pulse_up || fail "the sound server did not start"
}
pulse_up() { pactl info >/dev/null 2>&1; }

# The program (further arguments are its own) in the background, its stderr in
# $work/program.log; $app is its pid, stopped with the rest.
start_program() {
    "$program" "$@" 2>"$work/program.log" &
    app=$!
    pids="$app $pids"
}

# The first visible window that `xdotool search` finds with these arguments (prints nothing
# and fails while there is none); with wait_for: main=$(wait_for 10 window --pid "$app").
window() { xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 | grep .; }

# Waits for process <pid>, started into $pids, to end by itself within <seconds>; then $status is
# its exit status and it is no longer one to stop. Returns 1 if it still runs.
await_exit() {
    wait_for "$2" ended "$1" || return 1
    wait "$1"
    status=$?
    pids=$(echo "$pids" | sed "s/\(^\| \)$1 / /")
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# Stops process <pid> of $pids now.
stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    pids=$(echo "$pids" | sed "s/\(^\| \)$1 / /")
}
