#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the program for 64-bit Windows on Debian, from the same sources, and packages it:
#   OUTDIR/eapprox-<version>-win64/        the portable folder
#   OUTDIR/eapprox-<version>-win64.zip     that folder zipped
#   OUTDIR/eapprox-<version>-setup.exe     the installer (NSIS)
# With --test-programs also what the tests under Wine run besides the portable folder's own
# program, built in the same cross tree (the program in it is the same either way):
#   OUTDIR/driven/                         a copy of the portable folder whose program is the
#                                          driven one (EAPPROX_FAULT, EAPPROX_STATE_FILE;
#                                          src/testing/DesktopDrivenProgram.cpp), a console one, as
#                                          eapprox.exe
#   OUTDIR/build                           the cross tree with the core's tests, for ctest under
#                                          the cross-compiling emulator (scripts/windows/wine-run.sh)
# Usage: build.sh [--test-programs] [OUTDIR]    (OUTDIR default: build-win in the tree)
# Qt comes from build-qt.sh's cache (built first when missing); a second run rebuilds only what
# changed. The last two lines are the paths of the zip and of the installer.
set -eu

TEST_PROGRAMS=0
if [ "${1:-}" = "--test-programs" ]; then
    TEST_PROGRAMS=1
    shift
fi
HERE=$(cd "$(dirname "$0")" && pwd)
TREE=$(cd "$HERE/../.." && pwd)
OUT=${1:-$TREE/build-win}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
JOBS=${EAPPROX_JOBS:-$(nproc)}
TRIPLET=x86_64-w64-mingw32

QT=$("$HERE/build-qt.sh" "$JOBS" | tail -n 1)

# The chime and icon generators run here, so they are built for this machine.
cmake -S "$TREE" -B "$OUT/host" -DCMAKE_BUILD_TYPE=Release -DEAPPROX_TESTS=OFF \
    -DEAPPROX_BENCH=OFF >/dev/null
cmake --build "$OUT/host" -j "$JOBS" --target chimegen icongen >/dev/null

# One cross tree: the program and its sound back-end, no tests or benchmarks shipped; with
# --test-programs the driven program and the core's tests beside them, which change nothing of
# the program.
if [ "$TEST_PROGRAMS" = 1 ]; then
    set -- -DEAPPROX_TEST_PROGRAMS=ON -DEAPPROX_WINDOWS_CORE_TESTS=ON \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$HERE/wine-run.sh"
else
    set -- -DEAPPROX_TEST_PROGRAMS=OFF -DEAPPROX_WINDOWS_CORE_TESTS=OFF
fi
cmake -G Ninja -S "$TREE" -B "$OUT/build" \
    -DCMAKE_TOOLCHAIN_FILE="$TREE/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$QT" -DCMAKE_FIND_ROOT_PATH="$QT" \
    -DCMAKE_BUILD_TYPE=Release -DEAPPROX_TESTS=OFF -DEAPPROX_BENCH=OFF \
    -DEAPPROX_HOST_TOOLS_DIR="$OUT/host/data" "$@" >/dev/null
cmake --build "$OUT/build" -j "$JOBS" >/dev/null

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$OUT/build/CMakeCache.txt")
NAME=eapprox-$VERSION-win64

# The DLLs a Windows file loads, by name, from its import table.
imports() { "$TRIPLET-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
# Where a DLL that does not come with Windows lies here: the cross Qt, then MinGW's runtime.
find_dll() {
    for dir in "$QT/bin" /usr/lib/gcc/$TRIPLET/*-posix "/usr/$TRIPLET/lib"; do
        [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
    done
    return 1
}

crlf() { sed 's/$/\r/'; }

# A portable folder from one build tree: the program, its plugins, every DLL they load that
# Windows lacks (followed through the DLLs themselves), the chimes and the font; all stripped.
assemble() { # build-dir, folder[, program file of the build, eapprox.exe unless given]
    build=$1 dir=$2 program=${3:-eapprox.exe}
    rm -rf "$dir"
    mkdir -p "$dir/platforms" "$dir/styles" "$dir/fonts" "$dir/licenses"
    cp "$build/$program" "$dir/eapprox.exe"
    cp "$build/pinpon.wav" "$build/endpinpon.wav" "$dir/"
    cp "$build"/*eapprox-sound.dll "$dir/"
    cp "$QT/plugins/platforms/qwindows.dll" "$dir/platforms/"
    cp "$QT/plugins/styles/qwindowsvistastyle.dll" "$dir/styles/"
    todo=$(find "$dir" -name '*.exe' -o -name '*.dll')
    while [ -n "$todo" ]; do
        next=""
        for file in $todo; do
            for dll in $(imports "$file"); do
                [ -f "$dir/$dll" ] && continue
                if src=$(find_dll "$dll"); then
                    cp "$src" "$dir/"
                    next="$next $dir/$dll"
                    # The copyright file of the Debian package the DLL comes from.
                    case "$src" in
                    "$QT"/*) ;;
                    *) pkg=$(dpkg -S "$src" | head -n 1 | cut -d: -f1)
                       crlf <"/usr/share/doc/$pkg/copyright" >"$dir/licenses/$pkg.txt" ;;
                    esac
                fi
            done
        done
        todo=$next
    done
    find "$dir" \( -name '*.exe' -o -name '*.dll' \) -exec "$TRIPLET-strip" --strip-unneeded {} +
    # The Japanese face for a Windows without ＭＳ Ｐゴシック, and its license (the IPA-1 text of
    # Debian's copyright file, in Windows line ends).
    cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$dir/fonts/"
    awk 'p && /^[^ ]/ { exit } p { sub(/^ /, ""); if ($0 == ".") $0 = ""; print $0 "\r" }
         /^License: IPA-1$/ && seen++ { p = 1 }' /usr/share/doc/fonts-ipafont-gothic/copyright \
        >"$dir/fonts/IPA_Font_License_Agreement_v1.0.txt"
    grep -q "IPA Font License Agreement v1.0" "$dir/fonts/IPA_Font_License_Agreement_v1.0.txt"
    # The program's own terms, and Qt's: the DLLs come from Debian's qt6-base source, whose
    # copyright file the host's Qt libraries carry.
    crlf <"$TREE/debian/copyright" >"$dir/licenses/eapprox.txt"
    crlf <"/usr/share/doc/libqt6core6/copyright" >"$dir/licenses/qt6-base.txt"
}

assemble "$OUT/build" "$OUT/$NAME"
(cd "$OUT" && rm -f "$NAME.zip" && zip -q -r -9 -X "$NAME.zip" "$NAME")

# The installer: each file written once, and removed by the uninstaller file by file, the
# folders deepest first; the list of files once more for the checks around them.
NSH=$OUT/nsis
rm -rf "$NSH"
mkdir -p "$NSH"
(
    cd "$OUT/$NAME"
    find . -type d | sort | while read -r d; do
        d=${d#.}
        win=$(printf '%s' "$d" | tr / '\\')
        printf 'SetOutPath "$INSTDIR%s"\n' "$win"
        find ".$d" -maxdepth 1 -type f | sort | while read -r f; do
            echo "File \"$OUT/$NAME/${f#./}\""
        done
    done >"$NSH/files.nsh"
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|' >"$NSH/unfiles.nsh"
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|' \
        >>"$NSH/unfiles.nsh"
    # Each file once more, for the checks before a change and after the removal.
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|!insertmacro INSTALLED_FILE "&"|' \
        >"$NSH/installed.nsh"
)
SIZE_KB=$(du -sk "$OUT/$NAME" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" \
    -DOUTFILE="$OUT/eapprox-$VERSION-setup.exe" -DFILES_NSH="$NSH/files.nsh" \
    -DUNFILES_NSH="$NSH/unfiles.nsh" -DINSTALLED_NSH="$NSH/installed.nsh" -DSIZE_KB="$SIZE_KB" \
    -DICON="$OUT/build/eapprox.ico" \
    "$TREE/packaging/windows/eapprox.nsi" >&2

if [ "$TEST_PROGRAMS" = 1 ]; then
    assemble "$OUT/build" "$OUT/driven" eapprox-driven.exe
fi

echo "$OUT/$NAME.zip"
echo "$OUT/eapprox-$VERSION-setup.exe"
