#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the tick probe against commit 6908fea, the design before the timer ran its ticks in
# batches, so that eapprox-bench can measure the program beside the design it replaced.
# Usage: previous_design.sh SOURCE_DIR OUT_DIR [JOBS]; leaves OUT_DIR/eapprox-tick-probe.
set -eu
src=$1
out=$2
jobs=${3:-4}
commit=6908fea
if ! git -C "$src" cat-file -e "$commit^{commit}" 2>/dev/null; then
    echo "eapprox-bench: commit $commit is not in this clone; the previous design is left out" >&2
    exit 0
fi
mkdir -p "$out"
if [ ! -f "$out/src/CMakeLists.txt" ]; then
    mkdir -p "$out/src"
    git -C "$src" archive "$commit" | tar -x -C "$out/src"
    cat >>"$out/src/bench/CMakeLists.txt" <<'CMAKE'
add_executable(eapprox-tick-probe tick_probe.cpp Probe.h)
target_link_libraries(eapprox-tick-probe PRIVATE app)
target_compile_definitions(eapprox-tick-probe PRIVATE EAPPROX_PREVIOUS_DESIGN)
CMAKE
fi
# The probe as it is now, built against the program as it was.
cp "$src/bench/tick_probe.cpp" "$src/bench/Probe.h" "$out/src/bench/"
cmake -S "$out/src" -B "$out/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/build" -j "$jobs" --target eapprox-tick-probe >/dev/null
cp "$out/build/eapprox-tick-probe" "$out/eapprox-tick-probe"
