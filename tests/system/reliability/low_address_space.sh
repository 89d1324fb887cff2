#!/bin/sh
# SPDX-License-Identifier: MIT
# The program under an address-space limit that leaves room for the window but not for the sound
# library's memory pools: the two exit chimes stay silent with one line on stderr that says why,
# nothing more comes while the sound library retries, and the window goes on to its end.
# The limit is set on the running program, from what it maps once its window is up, so that it
# fits whatever this machine's libraries, cores and window need. Once against a private
# PulseAudio server with a null sink, once with no server at all.
# usage: low_address_space.sh [runs]   (the program and the window's table named as harness.sh
#   says)
set -u
runs=${1:-1}
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require Xvfb xdotool prlimit
require_program

# Room above what the program maps with its window up: enough for the exit question's box and
# fonts besides the sound libraries and their threads (about 25 MiB here), far less than those
# and the first memory pool of the sound server's client library (64 MiB) together.
MARGIN_KB=$((48 * 1024))
# The sound library retries a failed connection every 3 s; this sees two retries.
RETRIES_S=7

start_xvfb
private_session home
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_SCALE_FACTOR
unset PULSE_LOG PULSE_LOG_SYSLOG PULSE_LOG_JOURNAL
box_title=$(table box_title)

# Without the sound server and its tools only the run without a server is made (in CI they
# must be there).
server=""
if command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1; then
    start_pulse
    server=$PULSE_SERVER
elif [ "${CI:-}" = true ]; then
    require pulseaudio pactl
fi

kb() { awk -v f="$1" '$1 == f ":" {print $2}' "/proc/$2/status"; }

# One run of the program: <mode> is "server" or "none".
run() {
    if [ "$1" = server ]; then PULSE_SERVER=$server; else PULSE_SERVER=unix:/nonexistent; fi
    export PULSE_SERVER
    start_program
    main=$(wait_for 10 window --pid "$app")
    [ -n "$main" ] || fail "$1: the window did not appear"
    sleep 0.3
    size=$(kb VmSize "$app")
    peak=$(kb VmPeak "$app")
    limit=$((size + MARGIN_KB))
    prlimit --pid "$app" --as=$((limit * 1024)) || fail "$1: cannot limit the program"

    # 終　了, its chime and the question; いいえ; again, and はい.
    xdotool windowfocus --sync "$main" key Tab key Return
    box=$(wait_for 10 window --name "^$box_title\$")
    [ -n "$box" ] || fail "$1: no exit question under the limit"
    sleep "$RETRIES_S"
    xdotool windowfocus --sync "$box" key Escape
    sleep 0.3
    xdotool windowfocus --sync "$main" key Return
    box=$(wait_for 10 window --name "^$box_title\$")
    [ -n "$box" ] || fail "$1: no second exit question"
    after=$(kb VmSize "$app")
    xdotool windowfocus --sync "$box" key Return
    await_exit "$app" 5 || fail "$1: the program did not end on Yes"
    echo "$1: ${size} kB mapped (peak ${peak} kB) before the chimes, limit ${limit} kB, ${after} kB after"
    check "$1: exit status $status" [ $status -eq 0 ]
    lines=$(wc -l <"$work/program.log")
    check "$1: $lines lines on stderr, one expected" [ "$lines" -eq 1 ]
    check "$1: the line says why the chime is silent: $(cat "$work/program.log")" grep -q \
        '^eapprox: .*chime "endpinpon.wav" stays silent (.*address space limited to [0-9]* MiB)$' \
        "$work/program.log"
}

i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    [ -z "$server" ] || run server
    run none
done
finish
