#!/bin/sh
# SPDX-License-Identifier: MIT
# A display that is missing or cannot be reached, or a platform plugin that cannot start: one
# clear line (two where the Wayland library adds its own), status 1, never Qt's abort or a core.
# usage: no_display.sh   (the program named as harness.sh says)
set -u
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require_program
mkdir "$work/cwd"

# name | DISPLAY (unset: -) | WAYLAND_DISPLAY (unset: -) | QT_QPA_PLATFORM (unset: -)
while IFS='|' read -r name display wayland platform; do
    set -- env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE
    [ "$display" = "-" ] || set -- "$@" DISPLAY="$display"
    [ "$wayland" = "-" ] || set -- "$@" WAYLAND_DISPLAY="$wayland"
    [ "$platform" = "-" ] || set -- "$@" QT_QPA_PLATFORM="$platform"
    # A core dump would land in the working folder.
    out=$(cd "$work/cwd" && ulimit -c unlimited 2>/dev/null; "$@" "$program" 2>&1)
    status=$?
    lines=$(printf '%s\n' "$out" | wc -l)
    verdict=ok
    [ "$status" -eq 1 ] || verdict="status $status"
    [ "$lines" -le 2 ] || verdict="$verdict, $lines lines"
    printf '%s\n' "$out" | grep -q '^eapprox: cannot open the display' || verdict="$verdict, no clear line"
    ls "$work/cwd" | grep -q core && verdict="$verdict, core dumped"
    check "$name: $verdict" [ "$verdict" = ok ]
    [ "$verdict" = ok ] || printf '%s\n' "$out" | sed 's/^/    /'
done <<'CASES'
unset|-|-|-
empty|||-
unreachable-x11|:99|-|-
stale-wayland|-|eapprox-stale-wayland-0|-
stale-wayland-chosen|-|eapprox-stale-wayland-0|wayland
unknown-plugin|-|-|nonesuch
CASES
finish
