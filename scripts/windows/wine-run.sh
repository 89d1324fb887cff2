#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one Windows program under Wine 8, 64-bit: the cross-compiling emulator of the Windows
# build. The caller owns the prefix: WINEPREFIX must name it (never the user's ~/.wine).
# usage: wine-run.sh PROGRAM.exe [ARG…]
set -eu
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: set WINEPREFIX to a prefix of your own" >&2
    exit 2
fi
export WINEPREFIX
# No offer to download Mono or Gecko; Wine's own chatter off unless asked for.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
# The address space laid out the same every time: Debian's Wine has no preloader to keep its
# fixed places free, and laid out at random it now and then cannot map them.
if command -v setarch >/dev/null 2>&1; then
    exec setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@"
fi
exec /usr/lib/wine/wine64 "$@"
