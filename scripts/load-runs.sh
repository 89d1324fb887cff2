#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs `make test` N times, each time from fresh clones of one commit, under load, and prints
# each run's failures: a tool for finding tests that fail only on a busy or small machine (not
# part of `make test`).
#
#   --pair          (the default) two clones run `make test` at the same time
#   --pinned CPUS   one clone pinned to the CPUs (taskset -c, e.g. 0,1), with a busy loop on
#                   each of them for as long as the run lasts
#   --runs N        how many runs (default 1)
#   --jobs N        make's and ctest's jobs in each clone (default: 6 for --pair, the number
#                   of CPUs for --pinned)
#   --commit REF    what is cloned (default HEAD of this tree)
#   --out DIR       where the clones and the results go (default /tmp/eapprox-load-runs);
#                   each run's folder keeps the clones' make output and the reports of the
#                   tests that failed (test-failures/); the clones themselves are removed
#   --keep          keep the clones too (several GB each)
#   --fresh-cache   build the cross Qts into a cache of the run's own, as a new machine does
#                   (≈ 15 min of 15 cores, ≈ 30 min of 2), removed afterwards; by default the
#                   clones use the shared cache in ~/.cache/eapprox, which is never removed
# The tests run as CI runs them (CI=true: a missing tool fails rather than skips). Several
# invocations may run at once (e.g. --pinned 0,1 and --pinned 2,3) with different --out.
# Prints, per run and clone: the commit, the load, the duration, the status and the failed
# tests (ctest's list and make's errors); the same lines go to DIR/summary.txt.
set -eu
# Each clone's make and each busy loop in a process group of its own where job control allows,
# stopped as a whole (and as a tree, where it does not).
set -m

HERE=$(cd "$(dirname "$0")" && pwd)
TREE=$(cd "$HERE/.." && pwd)
MODE=pair CPUS= RUNS=1 JOBS= COMMIT=HEAD OUT=/tmp/eapprox-load-runs KEEP=0 FRESH_CACHE=0
while [ $# -gt 0 ]; do
    case $1 in
    --pair) MODE=pair ;;
    --pinned) MODE=pinned CPUS=$2; shift ;;
    --runs) RUNS=$2; shift ;;
    --jobs) JOBS=$2; shift ;;
    --commit) COMMIT=$2; shift ;;
    --out) OUT=$2; shift ;;
    --keep) KEEP=1 ;;
    --fresh-cache) FRESH_CACHE=1 ;;
    -h | --help) sed -n '3,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "load-runs.sh: unknown argument $1 (--help says which there are)" >&2; exit 2 ;;
    esac
    shift
done
COMMIT=$(git -C "$TREE" rev-parse --verify "$COMMIT^{commit}")
SHORT=$(echo "$COMMIT" | cut -c1-7)
if [ "$MODE" = pinned ]; then
    CORES=$(echo "$CPUS" | tr ',' ' ')
    JOBS=${JOBS:-$(echo "$CORES" | wc -w)}
    LOAD="pinned to CPUs $CPUS, a busy loop on each"
else
    JOBS=${JOBS:-6}
    LOAD="two clones at once"
fi
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
SUMMARY=$OUT/summary.txt

busy=""
clones=""
# A process and everything it started, children first found by their parent's id.
kill_tree() {
    for child in $(pgrep -P "$1"); do kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
stop_all() {
    for pid in $busy $clones; do
        kill -- "-$pid" 2>/dev/null || true
        kill_tree "$pid"
    done
    busy="" clones=""
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP

say() { echo "$*" | tee -a "$SUMMARY"; }

# One clone's `make test`, its output in LOG; prints nothing. Arguments: folder, log, status
# file, then the command's prefix (taskset) if any.
clone_and_test() {
    dir=$1 log=$2 statusfile=$3
    shift 3
    started=$(date +%s)
    {
        git clone -q --no-checkout "$TREE" "$dir" &&
            git -C "$dir" checkout -q --detach "$COMMIT" &&
            if [ "$FRESH_CACHE" = 1 ]; then
                XDG_CACHE_HOME=$dir.cache "$@" env CI=true make -C "$dir" test JOBS="$JOBS"
            else
                "$@" env CI=true make -C "$dir" test JOBS="$JOBS"
            fi
    } >"$log" 2>&1 && status=0 || status=$?
    echo "$status $(($(date +%s) - started))" >"$statusfile"
}

# What one clone's log says failed: ctest's list of failed tests and make's own errors.
failures_of() {
    awk '/^The following tests FAILED:/ { listing = 1; next }
         listing && /^[[:space:]]+[0-9]+ - / { sub(/^[[:space:]]+/, "    "); print; next }
         { listing = 0 }' "$1"
    grep -E '^make(\[[0-9]+\])?: \*\*\*' "$1" | sed 's/^/    /' || true
}

report() { # run, name, folder, log, status file
    read -r status seconds <"$5"
    minutes=$((seconds / 60)) rest=$((seconds % 60))
    if [ "$status" = 0 ]; then
        say "run $1 clone $2: passed in ${minutes} min ${rest} s"
    else
        say "run $1 clone $2: FAILED (status $status) after ${minutes} min ${rest} s:"
        failures_of "$4" | tee -a "$SUMMARY"
    fi
    # The reports of the failed tests, beside the log; the clone goes unless kept.
    for build in "$3"/build*/; do
        [ -d "$build/test-failures" ] || continue
        mkdir -p "$(dirname "$4")/test-failures-$2"
        cp -r "$build/test-failures/." "$(dirname "$4")/test-failures-$2/"
    done
    if [ "$KEEP" = 0 ]; then
        rm -rf "$3" "$3.cache"
    fi
}

say "load runs of $SHORT ($COMMIT), $LOAD, $JOBS jobs each, $RUNS run(s), started $(date -u '+%F %T') UTC"
run=1
while [ "$run" -le "$RUNS" ]; do
    dir=$OUT/run-$run
    rm -rf "$dir"
    mkdir -p "$dir"
    started=$(date +%s)
    if [ "$MODE" = pinned ]; then
        for core in $CORES; do
            taskset -c "$core" sh -c 'while :; do :; done' &
            busy="$busy $!"
        done
        clone_and_test "$dir/tree" "$dir/make.log" "$dir/status" taskset -c "$CPUS" &
        clones=$!
        wait "$clones" || true
        stop_all
        report "$run" pinned "$dir/tree" "$dir/make.log" "$dir/status"
    else
        clone_and_test "$dir/a" "$dir/a.log" "$dir/a.status" &
        first=$!
        clone_and_test "$dir/b" "$dir/b.log" "$dir/b.status" &
        clones="$first $!"
        for pid in $clones; do wait "$pid" || true; done
        clones=""
        report "$run" a "$dir/a" "$dir/a.log" "$dir/a.status"
        report "$run" b "$dir/b" "$dir/b.log" "$dir/b.status"
    fi
    say "run $run took $((($(date +%s) - started) / 60)) min $((($(date +%s) - started) % 60)) s"
    run=$((run + 1))
done
say "logs and reports in $OUT"
