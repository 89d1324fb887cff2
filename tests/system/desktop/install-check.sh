#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks what a desktop needs of it: the program and
# its chimes, a menu entry and software-centre metadata that their own validators accept, and
# the icon at each size that the entry names.
# usage: install-check.sh <cmake> <build folder>
set -u

cmake=$1
build=$2
app=io.github.eapprox
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"
require desktop-file-validate appstreamcli man

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install"

desktop=$prefix/share/applications/$app.desktop
metainfo=$prefix/share/metainfo/$app.metainfo.xml
for file in bin/eapprox share/eapprox/pinpon.wav share/eapprox/endpinpon.wav \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/man/man1/eapprox.1; do
    check "$file" [ -s "$prefix/$file" ]
done
# The sound output is a plugin of the program's own, loaded at the first chime.
plugin() { find "$prefix" -path '*/eapprox/*eapprox-sound.so' -type f | grep -q .; }
check "the sound output plugin" plugin
check "bin/eapprox is executable" [ -x "$prefix/bin/eapprox" ]

# A PNG keeps its width and height, big-endian, at bytes 16 to 23.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for size in 32 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
    drawn=$( [ -s "$icon" ] && png_size "$icon")
    check "icon in ${size}x${size}: ${drawn:-missing}" [ "$drawn" = "${size}x${size}" ]
done

# The validators print hints too; errors and warnings fail.
desktop_valid() {
    out=$(desktop-file-validate "$desktop" 2>&1) &&
        ! echo "$out" | grep -q -e 'error:' -e 'warning:'
}
check "desktop-file-validate" desktop_valid
[ -n "$out" ] && echo "     $out"
metainfo_valid() {
    out=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1) || { echo "$out"; return 1; }
}
check "appstreamcli validate" metainfo_valid
# The manual page renders without a complaint from groff (lintian asks the same of a package).
page=$prefix/share/man/man1/eapprox.1
page_renders() {
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] && grep -q "^\.TH EAPPROX 1 .*\"eapprox [0-9]" "$page" || { echo "$out"; return 1; }
}
if [ -s "$page" ]; then
    check "manual page" page_renders
fi
# The whole tree: the metadata's launchable must be an installed desktop entry.
tree_valid() {
    out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || { echo "$out"; return 1; }
}
check "appstreamcli validate-tree" tree_valid

# The entry points at what was installed, under the names the program gives itself.
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_name=$(entry Exec)
installed() { [ "$exec_name" = eapprox ] && [ -x "$prefix/bin/$exec_name" ]; }
check "Exec=$exec_name, the installed program" installed
check "Icon=$(entry Icon), the application's id" [ "$(entry Icon)" = $app ]
launches() {
    grep -q "<id>$app</id>" "$metainfo" &&
        grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo"
}
check "metadata names $app and launches $app.desktop" launches

finish
