#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the built Debian package as an administrator would before pushing it to machines: the
# files the program needs at the places it looks for them and nothing of the build's own tools,
# dependencies on runtime packages only, the version of the sources, and lintian's verdict.
# usage: deb-check.sh <package.deb> <source folder>
set -u

deb=$1
top=$2
. "$(dirname "$0")/checks.sh"

if [ ! -f "$deb" ]; then
    echo "FAIL no package at $deb (make deb)"
    exit 1
fi
for tool in dpkg-deb lintian; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "FAIL $tool is not installed (scripts/install-deps.sh test)"
        exit 1
    fi
done

field() { dpkg-deb -f "$deb" "$1"; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
files=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')

version=$(sed -n 's/^project(eapprox VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
if [ -n "$version" ] && [ "$(field Version)" = "$version" ]; then
    ok "Version: $version, as the sources"
else
    fail "Version: $(field Version), the sources are at ${version:-?}"
fi
if [ "$(field Package)" = eapprox ]; then ok "Package: eapprox"; else fail "Package: $(field Package)"; fi

app=io.github.eapprox
for file in /usr/bin/eapprox /usr/lib/$multiarch/eapprox/libeapprox-sound.so \
    /usr/share/eapprox/pinpon.wav /usr/share/eapprox/endpinpon.wav \
    /usr/share/applications/$app.desktop /usr/share/metainfo/$app.metainfo.xml \
    /usr/share/icons/hicolor/32x32/apps/$app.png /usr/share/icons/hicolor/64x64/apps/$app.png \
    /usr/share/icons/hicolor/128x128/apps/$app.png /usr/share/icons/hicolor/256x256/apps/$app.png \
    /usr/share/man/man1/eapprox.1.gz /usr/share/doc/eapprox/copyright \
    /usr/share/doc/eapprox/changelog.gz; do
    if echo "$files" | grep -qx "$file"; then ok "$file"; else fail "$file is missing"; fi
done
# The generators, the tests and the benchmark are tools of the build, not of the user.
executables=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-..x/ { print $6 }' | sed 's|^\./|/|')
if [ "$executables" = /usr/bin/eapprox ]; then
    ok "the program is the only executable"
else
    fail "executables beside the program: $(echo "$executables" | grep -vx /usr/bin/eapprox | tr '\n' ' ')"
fi
if echo "$files" | grep -q -e chimegen -e icongen -e 'tst_' -e bench -e '\.a$' -e '/include/'; then
    fail "build tools or development files: $(echo "$files" | grep -e chimegen -e icongen -e 'tst_' -e bench -e '\.a$' -e '/include/' | tr '\n' ' ')"
else
    ok "no build tools, tests or development files"
fi

# Depends: the libraries the binaries link, and the data the window and the chimes need.
depends=$(field Depends)
echo "     Depends: $depends"
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | grep .)
for pkg in libqt6widgets6 libqt6multimedia6 fonts-ipafont-gothic fonts-liberation2 qt6-translations-l10n; do
    if echo "$names" | grep -qx "$pkg"; then ok "depends on $pkg"; else fail "no dependency on $pkg"; fi
done
bad=$(echo "$names" | grep -e '-dev$' -e '^build-essential$' -e '^cmake$' -e '^debhelper' \
    -e '^xvfb$' -e '^xauth$' -e '^pulseaudio' -e '^dbus' -e '^at-spi2' -e '^python3' \
    -e '^desktop-file-utils$' -e '^appstream$' -e '^lintian$')
if [ -z "$bad" ]; then
    ok "no development or test packages among the dependencies"
else
    fail "development or test packages among the dependencies: $(echo "$bad" | tr '\n' ' ')"
fi

# lintian prints nothing when it has nothing to say, and fails on any error or warning. Its
# note that it runs as root is about this machine, not about the package.
out=$(lintian --fail-on error,warning "$deb" 2>&1)
status=$?
out=$(echo "$out" | grep -v '^running with root privileges is not recommended!$')
if [ $status -eq 0 ] && [ -z "$out" ]; then
    ok "lintian"
else
    echo "$out"
    fail "lintian"
fi

finish
