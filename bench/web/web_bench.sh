#!/bin/sh
# SPDX-License-Identifier: MIT
# The page's figures beside the Linux program's: builds the page and the driven one (the
# browser's Qt the first time), installs the tests' puppeteer-core, then measures in headless
# Chromium (page_bench.mjs) and the Linux program on a private X server (linux_counting.sh).
# usage: web_bench.sh TREE WEB-OUT LINUX-PROGRAM [SECONDS]
set -eu
TREE=$1
OUT=$2
PROGRAM=$3
SECONDS_COUNTED=${4:-30}
"$TREE/scripts/web/build.sh" --test-programs "$OUT" >/dev/null
"$TREE/tests/system/web/npm-setup.sh" npm "$OUT/npm" >/dev/null
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$OUT/build/CMakeCache.txt")
EAPPROX_WEB_NODE_MODULES="$OUT/npm/node_modules" \
    EAPPROX_WINDOW_TABLE="$(dirname "$PROGRAM")/window-table.json" node "$TREE/bench/web/page_bench.mjs" \
    "$OUT/eapprox-$VERSION-web" "$OUT/driven" "$SECONDS_COUNTED"
"$TREE/tests/system/xvfb-session.sh" $((SECONDS_COUNTED + 30)) \
    "$TREE/bench/web/linux_counting.sh" "$PROGRAM" "$SECONDS_COUNTED" 2>/dev/null | grep '^Linux'
