#!/bin/sh
# SPDX-License-Identifier: MIT
# Started without any display, the program says so in one line and fails, without a Qt abort.
program="$1"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
echo "$out"
[ "$status" -ne 0 ] || { echo "exit status was 0"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
printf '%s' "$out" | grep -q "no display" || { echo "no clear message"; exit 1; }
case "$status" in 1) ;; *) echo "unexpected status $status"; exit 1 ;; esac
