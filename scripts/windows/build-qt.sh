#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds Qt 6.4.2's qtbase for 64-bit Windows, once, into a cache outside the tree:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/eapprox/qt-6.4.2-mingw-w64
# from Debian's own qt6-base source package with Debian's patches applied (fetched by
# scripts/qt-source.sh, as for the browser's Qt), so that the Windows
# program is built from the same Qt as the Debian one. Only what the program needs: Core, Gui,
# Widgets, the windows platform plugin and the windowsvista style. The host's Qt (same version)
# supplies moc, rcc and uic.
#
# Usage: build-qt.sh [JOBS]     (default: nproc). Prints the install prefix.
# The prefix counts as built only when its marker .complete names this build's options; a
# broken or interrupted build, or one with other options, is started again from scratch. Two callers at once wait for each other.
set -eu

JOBS=${1:-$(nproc)}
HERE=$(cd "$(dirname "$0")" && pwd)
TREE=$(cd "$HERE/../.." && pwd)
QT_VERSION=6.4.2
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/eapprox
PREFIX=$CACHE/qt-$QT_VERSION-mingw-w64
MARKER=$PREFIX/.complete
WORK=$CACHE/qt-$QT_VERSION-mingw-w64.work
. "$HERE/../qt-source.sh"

# Only the modules and plugins above; no OpenGL (the program paints with QPainter); the Debian
# tarball lacks the wintab sources, hence no tablet events; Debian's cross patch would turn
# androiddeployqt on. The rest is left out to keep the first build short on a CI machine: the
# Direct2D platform plugin (a second copy of the windows one; Gui keeps Direct2D, which its
# DirectWrite font database needs), FreeType with the offscreen platform (the windows platform
# draws with Windows' own font engines, application fonts included), the GIF, ICO and JPEG
# plugins (the icon is drawn; PNG stays), Gui and Widgets parts nothing here uses, and -Os
# rather than -O2. Accessibility, Fusion (the program's style), windowsvista and rich text stay.
OPTIONS="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
 -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
 -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
 -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
 -DINPUT_opengl=no -DFEATURE_pkg_config=OFF -DFEATURE_androiddeployqt=OFF
 -DFEATURE_tabletevent=OFF
 -DFEATURE_direct2d1_1=OFF -DFEATURE_freetype=OFF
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
# The marker holds a digest of the options and of this Qt's version: a prefix built with other
# options is built again.
# shellcheck disable=SC2086
STAMP="$QT_VERSION $(printf '%s\n' $OPTIONS | sha256sum | cut -c1-16)"
qt_cache_use_or_lock "$PREFIX" "$MARKER" "$STAMP" "$CACHE/qt-$QT_VERSION-mingw-w64.lock"

qt_source_host_version "$QT_VERSION" >/dev/null

START=$(date +%s)
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK"
SRC=$(qt_source_fetch "$WORK" "$QT_VERSION")

# shellcheck disable=SC2086
cmake -G Ninja -S "$SRC" -B "$WORK/build" \
    -DCMAKE_TOOLCHAIN_FILE="$TREE/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    $OPTIONS >&2
cmake --build "$WORK/build" -j "$JOBS" >&2
cmake --install "$WORK/build" >&2

for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll plugins/platforms/qwindows.dll \
    plugins/styles/qwindowsvistastyle.dll lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake; do
    [ -f "$PREFIX/$f" ] || { echo "build-qt: $f missing from the install" >&2; exit 1; }
done
rm -rf "$WORK"
echo "built in $(($(date +%s) - START)) s with $JOBS jobs; $(du -sh "$PREFIX" | cut -f1) installed" >&2
echo "$STAMP" >"$MARKER"
echo "$PREFIX"
