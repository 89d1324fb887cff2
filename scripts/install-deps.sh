#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian packages that the build and the tests need and that are missing.
set -eu

# build: compiler, CMake, Qt 6 (widgets, multimedia, test, the platform headers and XCB for
# device pixels), Qt's Japanese button texts, fonts
BUILD="build-essential cmake pkgconf qt6-base-dev qt6-base-private-dev libxcb1-dev qt6-multimedia-dev
qt6-translations-l10n libgl-dev
fonts-ipafont-gothic fonts-liberation2"
# tests: X server, sound server, accessibility bus, a screen reader with its speech server and
# the keyboard it is driven by, desktop file checks, a window manager and the tools that drive
# it, a Wayland compositor with XWayland and Qt's Wayland platform, arbitrary-precision
# arithmetic for the reference digits of the power, and Qt's GTK theme (a desktop's dark scheme)
TEST="xvfb xauth pulseaudio pulseaudio-utils dbus dbus-x11 at-spi2-core python3-pyatspi
orca speech-dispatcher speech-dispatcher-audio-plugins xdotool desktop-file-utils appstream
openbox wmctrl x11-utils weston xwayland qt6-wayland python3-mpmath qt6-gtk-platformtheme"
# deb: the Debian package of the program (debhelper drives the build, lintian checks the result;
# the package needs no root to build, so no fakeroot)
DEB="debhelper dpkg-dev lintian"
# windows: the MinGW-w64 cross compiler (posix threads, for std::thread), what Qt's own
# cross build needs on the host (the host Qt's tools through QT_HOST_PATH, Ninja, Perl for its
# header generator, dpkg-dev for apt-get source), NSIS for the installer, zip, the font that
# ships with the program, and Wine with an X server, screenshots and a sound server to run it
WIN="g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build perl dpkg-dev
nsis zip fonts-ipafont-gothic wine wine64 xvfb xauth x11-apps imagemagick pulseaudio
pulseaudio-utils python3-mpmath"

# web: Debian's emscripten (clang, binaryen, its prebuilt libraries), what Qt's own build needs
# on the host (as for Windows), the subsetter of the embedded faces, zip, and Debian's Chromium
# for the tests, with the two other engines the page is tried in: Firefox ESR (driven through
# WebDriver BiDi) and WebKitGTK (its WebDriver and its MiniBrowser), both on an X server of the
# test's own with a sound server (without one, Firefox's audio stays suspended).
# Node and npm are not Debian's: emscripten, the core's tests and the browser tests take the node
# on PATH (18 or later), and npm installs puppeteer-core for the tests.
WEB="emscripten qt6-base-dev qt6-base-dev-tools cmake ninja-build perl dpkg-dev python3-fonttools
zip fonts-ipafont-gothic fonts-liberation2 qt6-translations-l10n chromium python3-mpmath
firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb xauth pulseaudio"

case "${1:-build}" in
build) WANT="$BUILD" ;;
deb) WANT="$BUILD $DEB" ;;
test) WANT="$BUILD $TEST $DEB $WIN $WEB" ;;
windows) WANT="$BUILD $WIN" ;;
web) WANT="$BUILD $WEB" ;;
*) echo "usage: $0 [build|deb|test|windows|web]" >&2; exit 2 ;;
esac

# The browser tests' npm packages want node 18 or later and npm: Debian 12's own nodejs (18) and
# npm do, and are installed where neither is on PATH. A newer node installed from outside the
# archive (which conflicts with Debian's npm) is used as it is.
case "${1:-build}" in
test|web)
    if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
        WANT="$WANT nodejs npm"
    fi ;;
esac

MISSING=""
for pkg in $WANT; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        MISSING="$MISSING $pkg"
    fi
done
[ -z "$MISSING" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing missing Debian packages:$MISSING"
$SUDO apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $MISSING
