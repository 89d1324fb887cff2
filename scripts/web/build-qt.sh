#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds Qt 6.4.2's qtbase for the browser (wasm-emscripten), once, into a cache outside the tree:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/eapprox/qt-6.4.2-wasm
# from Debian's own qt6-base source package with Debian's patches applied, with Debian's own
# emscripten, so that the page runs the same Qt as the Debian program. Static (the browser loads
# one .wasm), without threads (a page without cross-origin isolation has no shared memory), and
# only what the program needs: Core, Gui, Widgets and the wasm platform. The host's Qt (same
# version) supplies moc, rcc and uic.
#
# Usage: build-qt.sh [JOBS]     (default: nproc). Prints the install prefix.
# The prefix counts as built only when its marker .complete names this build's options; a
# broken or interrupted build, or one with other options, is started again from scratch. Two
# callers at once wait for each other.
set -eu

JOBS=${1:-$(nproc)}
HERE=$(cd "$(dirname "$0")" && pwd)
QT_VERSION=6.4.2
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/eapprox
PREFIX=$CACHE/qt-$QT_VERSION-wasm
MARKER=$PREFIX/.complete
WORK=$CACHE/qt-$QT_VERSION-wasm.work
EMSCRIPTEN_TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
. "$HERE/../qt-source.sh"
. "$HERE/env.sh"

# The wasm platform composes its windows with WebGL (OpenGL ES 2). Left out as in the Windows
# build: what the program does not use (SQL, network, D-Bus, XML, printing, the GIF, ICO and
# JPEG plugins, Gui and Widgets parts nothing here uses), -Os rather than -O2, which also keeps
# the page small. The bundled zlib, PNG, FreeType, HarfBuzz and PCRE2 are used, never a
# host library. Accessibility, Fusion (the program's style), FreeType and rich text stay.
OPTIONS="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
 -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
 -DFEATURE_thread=OFF -DFEATURE_opengles2=ON
 -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
 -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
 -DFEATURE_pkg_config=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_tabletevent=OFF
 -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
 -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_zstd=OFF
 -DFEATURE_fontconfig=OFF -DFEATURE_glib=OFF -DFEATURE_icu=OFF
 -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF -DFEATURE_vulkan=OFF
 -DFEATURE_sessionmanager=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
 -DFEATURE_textmarkdownwriter=OFF -DFEATURE_pdf=OFF -DFEATURE_movie=OFF -DFEATURE_picture=OFF
 -DFEATURE_systemtrayicon=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF
 -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF
 -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
 -DFEATURE_datetimeedit=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
 -DFEATURE_filedialog=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_wizard=OFF
 -DFEATURE_columnview=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_dial=OFF
 -DFEATURE_lcdnumber=OFF -DFEATURE_splashscreen=OFF -DFEATURE_syntaxhighlighter=OFF
 -DFEATURE_textbrowser=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_optimize_size=ON"
# The marker holds a digest of the options, of this Qt's version and of the emscripten that
# built it: a prefix built with other options, or by another emscripten, is built again.
EMSCRIPTEN_VERSION=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || echo none)
# shellcheck disable=SC2086
STAMP="$QT_VERSION $(printf '%s\n' $OPTIONS "emscripten $EMSCRIPTEN_VERSION" | sha256sum | cut -c1-16)"
qt_cache_use_or_lock "$PREFIX" "$MARKER" "$STAMP" "$CACHE/qt-$QT_VERSION-wasm.lock"
[ -f "$EMSCRIPTEN_TOOLCHAIN" ] || { echo "build-qt: emscripten is not installed" >&2; exit 1; }
qt_source_host_version "$QT_VERSION" >/dev/null

START=$(date +%s)
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK"
SRC=$(qt_source_fetch "$WORK" "$QT_VERSION")

# Qt's wasm support asks an emsdk for emscripten's version; Debian's emscripten is not one. The
# stand-in (in the prefix, since programs built against this Qt ask it again) names Debian's.
web_emsdk_standin "$PREFIX/emsdk"
export EMSDK="$PREFIX/emsdk"

# shellcheck disable=SC2086
cmake -G Ninja -S "$SRC" -B "$WORK/build" \
    -DCMAKE_TOOLCHAIN_FILE="$EMSCRIPTEN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten \
    $OPTIONS >&2
cmake --build "$WORK/build" -j "$JOBS" >&2
cmake --install "$WORK/build" >&2

for f in lib/libQt6Core.a lib/libQt6Gui.a lib/libQt6Widgets.a \
    plugins/platforms/libqwasm.a plugins/platforms/qtloader.js bin/qt-cmake \
    lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake; do
    [ -e "$PREFIX/$f" ] || { echo "build-qt: $f missing from the install" >&2; exit 1; }
done
# Qt's license texts, for the page that embeds this Qt.
mkdir -p "$PREFIX/licenses"
cp "$SRC/debian/copyright" "$PREFIX/licenses/qt6-base.copyright"
for f in "$SRC"/LICENSES/*; do cp "$f" "$PREFIX/licenses/"; done
rm -rf "$WORK"
echo "built in $(($(date +%s) - START)) s with $JOBS jobs; $(du -sh "$PREFIX" | cut -f1) installed" >&2
echo "$STAMP" >"$MARKER"
echo "$PREFIX"
