#!/bin/sh
# SPDX-License-Identifier: MIT
# The program under an address-space limit that leaves room for the window but not for the sound
# library's memory pools: the two exit chimes stay silent with one line on stderr that says why,
# nothing more comes while the sound library retries, and the window goes on to its end.
# The limit is set on the running program, from what it maps once its window is up, so that it
# fits whatever this machine's libraries, cores and window need. Once against a private
# PulseAudio server with a null sink, once with no server at all.
# usage: low_address_space.sh <program> [runs]
set -u
program=$1
runs=${2:-1}
. "$(dirname "$0")/../desktop/harness.sh"
require Xvfb xdotool prlimit timeout
fail() { echo "FAIL: $*"; [ -s "$work/stderr" ] && sed 's/^/    program: /' "$work/stderr"; exit 1; }

# Room above what the program maps with its window up: enough for the exit question's box and
# fonts besides the sound libraries and their threads (about 25 MiB here), far less than those
# and the first memory pool of the sound server's client library (64 MiB) together.
MARGIN_KB=$((48 * 1024))
# The sound library retries a failed connection every 3 s; this sees two retries.
RETRIES_S=7

start_xvfb || fail "Xvfb did not start"
private_session home
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE QT_SCALE_FACTOR PULSE_SINK PULSE_COOKIE
unset PULSE_LOG PULSE_LOG_SYSLOG PULSE_LOG_JOURNAL

server=""
if command -v pulseaudio >/dev/null 2>&1; then
    env -u PULSE_SERVER pulseaudio -D --exit-idle-time=-1 -n --load=module-null-sink \
        --load=module-native-protocol-unix >"$work/pulse.log" 2>&1 ||
        fail "the sound server did not start: $(cat "$work/pulse.log")"
    server=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
    pids="$server $pids"
fi

kb() { awk -v f="$1" '$1 == f ":" {print $2}' "/proc/$2/status"; }

# One run of the program: <mode> is "server" or "none".
run() {
    if [ "$1" = server ]; then unset PULSE_SERVER; else PULSE_SERVER=unix:/nonexistent; export PULSE_SERVER; fi
    "$program" 2>"$work/stderr" &
    app=$!
    pids="$app $pids"
    main=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
    [ -n "$main" ] || fail "$1: the window did not appear"
    sleep 0.3
    size=$(kb VmSize "$app")
    peak=$(kb VmPeak "$app")
    limit=$((size + MARGIN_KB))
    prlimit --pid "$app" --as=$((limit * 1024)) || fail "$1: cannot limit the program"

    # 終　了, its chime and the question; いいえ; again, and はい.
    xdotool windowfocus --sync "$main" key Tab key Return
    box=$(timeout 10 xdotool search --sync --onlyvisible --name '^自然対数の底ｅの近似$' 2>/dev/null | head -n 1)
    [ -n "$box" ] || fail "$1: no exit question under the limit"
    sleep "$RETRIES_S"
    xdotool windowfocus --sync "$box" key Escape
    sleep 0.3
    xdotool windowfocus --sync "$main" key Return
    box=$(timeout 10 xdotool search --sync --onlyvisible --name '^自然対数の底ｅの近似$' 2>/dev/null | head -n 1)
    [ -n "$box" ] || fail "$1: no second exit question"
    after=$(kb VmSize "$app")
    xdotool windowfocus --sync "$box" key Return
    await_exit "$app" 100 || fail "$1: the program did not end on Yes"
    echo "$1: ${size} kB mapped (peak ${peak} kB) before the chimes, limit ${limit} kB, ${after} kB after"
    [ $status -eq 0 ] || fail "$1: exit status $status"
    lines=$(wc -l <"$work/stderr")
    [ "$lines" -eq 1 ] || fail "$1: $lines lines on stderr, one expected"
    grep -q '^eapprox: .*chime "endpinpon.wav" stays silent (.*address space limited to [0-9]* MiB)$' \
        "$work/stderr" || fail "$1: the line does not say why the chime is silent"
    echo "$1: $(cat "$work/stderr")"
}

i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    [ -z "$server" ] || run server
    run none
done
echo "ok"
