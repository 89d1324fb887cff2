#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the built Debian package as an administrator would before pushing it to machines: the
# files the program needs at the places it looks for them and nothing of the build's own tools,
# dependencies on runtime packages only, the version of the sources, and lintian's verdict.
# usage: deb-check.sh <package.deb> <source folder>
set -u

deb=$1
top=$2
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"

[ -f "$deb" ] || fail "no package at $deb (make deb)"
require dpkg-deb lintian

field() { dpkg-deb -f "$deb" "$1"; }
# Whether a list, one item a line, holds the item.
contains() { echo "$1" | grep -qx "$2"; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
files=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')

version=$(sed -n 's/^project(eapprox VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
check "Version: $(field Version), the sources are at ${version:-?}" \
    [ -n "$version" -a "$(field Version)" = "$version" ]
check "Package: $(field Package)" [ "$(field Package)" = eapprox ]

app=io.github.eapprox
for file in /usr/bin/eapprox /usr/lib/$multiarch/eapprox/libeapprox-sound.so \
    /usr/share/eapprox/pinpon.wav /usr/share/eapprox/endpinpon.wav \
    /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml \
    /usr/share/icons/hicolor/32x32/apps/$app.png /usr/share/icons/hicolor/64x64/apps/$app.png \
    /usr/share/icons/hicolor/128x128/apps/$app.png /usr/share/icons/hicolor/256x256/apps/$app.png \
    /usr/share/man/man1/eapprox.1.gz /usr/share/doc/eapprox/copyright \
    /usr/share/doc/eapprox/changelog.gz; do
    check "$file" contains "$files" "$file"
done
# The generators, the tests and the benchmark are tools of the build, not of the user.
executables=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-..x/ { print $6 }' | sed 's|^\./|/|')
check "the program is the only executable: $(echo "$executables" | tr '\n' ' ')" \
    [ "$executables" = /usr/bin/eapprox ]
tools=$(echo "$files" | grep -e chimegen -e icongen -e 'tst_' -e bench -e '\.a$' -e '/include/' |
    tr '\n' ' ')
check "no build tools, tests or development files: ${tools:-none}" [ -z "$tools" ]

# Depends: the libraries the binaries link, and the data the window and the chimes need.
depends=$(field Depends)
echo "     Depends: $depends"
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | grep .)
for pkg in libqt6widgets6 libqt6multimedia6 fonts-ipafont-gothic fonts-liberation2 qt6-translations-l10n; do
    check "depends on $pkg" contains "$names" "$pkg"
done
bad=$(echo "$names" | grep -e '-dev$' -e '^build-essential$' -e '^cmake$' -e '^debhelper' \
    -e '^xvfb$' -e '^xauth$' -e '^pulseaudio' -e '^dbus' -e '^at-spi2' -e '^python3' \
    -e '^desktop-file-utils$' -e '^appstream$' -e '^lintian$')
check "no development or test packages among the dependencies: $(echo "${bad:-none}" | tr '\n' ' ')" \
    [ -z "$bad" ]

# lintian prints nothing when it has nothing to say, and fails on any error or warning. Its
# note that it runs as root is about this machine, not about the package.
out=$(lintian --fail-on error,warning "$deb" 2>&1)
status=$?
out=$(echo "$out" | grep -v '^running with root privileges is not recommended!$')
[ -z "$out" ] || echo "$out"
quiet() { [ $status -eq 0 ] && [ -z "$out" ]; }
check "lintian" quiet

finish
