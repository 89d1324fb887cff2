#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the program for the browser on Debian, from the same sources, as a static folder that
# any web server can serve as it is:
#   OUTDIR/eapprox-<version>-web/        the page (index.html), eapprox.js and eapprox.wasm,
#                                        Qt's loader, the icon, licenses/
#   OUTDIR/eapprox-<version>-web.zip     that folder zipped
# With --test-programs also what the browser tests and node run:
#   OUTDIR/driven/                       the same page, its program the driven one
#                                        (src/testing/systems/web/DrivenProgram.cpp)
#   OUTDIR/core                          the core's tests for WebAssembly, for ctest under node
# Usage: build.sh [--test-programs] [OUTDIR]    (OUTDIR default: build-web in the tree)
# Qt comes from build-qt.sh's cache (built first when missing); a second run rebuilds only what
# changed. The last two lines are the paths of the folder and of the zip.
set -eu

TEST_PROGRAMS=0
if [ "${1:-}" = "--test-programs" ]; then
    TEST_PROGRAMS=1
    shift
fi
HERE=$(cd "$(dirname "$0")" && pwd)
TREE=$(cd "$HERE/../.." && pwd)
OUT=${1:-$TREE/build-web}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
JOBS=${EAPPROX_JOBS:-$(nproc)}
EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
. "$HERE/env.sh"

QT=$("$HERE/build-qt.sh" "$JOBS" | tail -n 1)
export EMSDK="$QT/emsdk"

# The chime and icon generators and the list of the texts shown run here, so they are built
# for this machine.
cmake -S "$TREE" -B "$OUT/host" -DCMAKE_BUILD_TYPE=Release -DEAPPROX_TESTS=OFF \
    -DEAPPROX_BENCH=OFF >/dev/null
cmake --build "$OUT/host" -j "$JOBS" --target chimegen icongen textlist >/dev/null
cmake --build "$OUT/host" -j "$JOBS" --target icons >/dev/null

# For size: the page is downloaded at every first visit.
web_configure() { # build-dir, target, extra options…
    dir=$1 target=$2
    shift 2
    "$QT/bin/qt-cmake" -G Ninja -S "$TREE" -B "$dir" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DEAPPROX_TESTS=OFF -DEAPPROX_BENCH=OFF \
        -DEAPPROX_HOST_TOOLS_DIR="$OUT/host/data" "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS" --target "$target" >/dev/null
}
# The program is the same with or without the driven one beside it: one tree builds both.
if [ "$TEST_PROGRAMS" = 1 ]; then
    web_configure "$OUT/build" eapprox -DEAPPROX_TEST_PROGRAMS=ON
    cmake --build "$OUT/build" -j "$JOBS" --target eapprox-driven >/dev/null
else
    web_configure "$OUT/build" eapprox -DEAPPROX_TEST_PROGRAMS=OFF
fi
if [ "$TEST_PROGRAMS" = 1 ]; then
    cmake -G Ninja -S "$TREE" -B "$OUT/core" -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DEAPPROX_TESTS=OFF -DEAPPROX_BENCH=OFF \
        -DEAPPROX_TEST_PROGRAMS=OFF -DEAPPROX_WEB_CORE_TESTS=ON \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$HERE/node-run.sh" >/dev/null
    cmake --build "$OUT/core" -j "$JOBS" >/dev/null
fi

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$OUT/build/CMakeCache.txt")
NAME=eapprox-$VERSION-web

# The page from one build tree: our own page, the program, Qt's loader, the icon, and the
# licenses of everything the program embeds.
assemble() { # build-dir, folder[, program name of the build, eapprox unless given]
    build=$1 dir=$2 program=${3:-eapprox}
    rm -rf "$dir"
    mkdir -p "$dir/licenses"
    cp "$TREE/data/web/index.html" "$TREE/data/web/page.js" "$TREE/data/web/page.css" "$dir/"
    cp "$build/$program.js" "$dir/eapprox.js"
    cp "$build/$program.wasm" "$dir/eapprox.wasm"
    cp "$build/qtloader.js" "$dir/"
    cp "$OUT/host/eapprox-64.png" "$OUT/host/eapprox-256.png" "$dir/"
    cp "$TREE/debian/copyright" "$dir/licenses/eapprox.txt"
    cp "$QT/licenses/qt6-base.copyright" "$dir/licenses/qt6-base.txt"
    cp /usr/share/doc/fonts-ipafont-gothic/copyright "$dir/licenses/fonts-ipafont-gothic.txt"
    cp /usr/share/doc/fonts-liberation2/copyright "$dir/licenses/fonts-liberation2.txt"
    cp /usr/share/doc/qt6-translations-l10n/copyright "$dir/licenses/qt6-translations-l10n.txt"
    cp /usr/share/doc/emscripten/copyright "$dir/licenses/emscripten.txt"
    # The IPA font's own agreement, as the Windows folder carries it.
    awk 'p && /^[^ ]/ { exit } p { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
         /^License: IPA-1$/ && seen++ { p = 1 }' /usr/share/doc/fonts-ipafont-gothic/copyright \
        >"$dir/licenses/IPA_Font_License_Agreement_v1.0.txt"
    grep -q "IPA Font License Agreement v1.0" "$dir/licenses/IPA_Font_License_Agreement_v1.0.txt"
}

assemble "$OUT/build" "$OUT/$NAME"
(cd "$OUT" && rm -f "$NAME.zip" && zip -q -r -9 -X "$NAME.zip" "$NAME")
if [ "$TEST_PROGRAMS" = 1 ]; then
    assemble "$OUT/build" "$OUT/driven" eapprox-driven
fi
echo "$OUT/$NAME"
echo "$OUT/$NAME.zip"
