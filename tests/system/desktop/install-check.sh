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
. "$(dirname "$0")/checks.sh"

for tool in desktop-file-validate appstreamcli man; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "FAIL $tool is not installed (scripts/install-deps.sh test)"
        exit 1
    fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
trap 'exit 1' INT TERM HUP

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
    cat "$prefix/install.log"
    echo "FAIL cmake --install"
    exit 1
fi

desktop=$prefix/share/applications/$app.desktop
metainfo=$prefix/share/metainfo/$app.metainfo.xml
for file in bin/eapprox share/eapprox/pinpon.wav share/eapprox/endpinpon.wav \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml share/man/man1/eapprox.1; do
    if [ -s "$prefix/$file" ]; then ok "$file"; else fail "$file is missing"; fi
done
# The sound output is a plugin of the program's own, loaded at the first chime.
if find "$prefix" -path '*/eapprox/*eapprox-sound.so' -type f | grep -q .; then
    ok "the sound output plugin"
else
    fail "the sound output plugin is missing"
fi
if [ -x "$prefix/bin/eapprox" ]; then
    ok "bin/eapprox is executable"
else
    fail "bin/eapprox is not executable"
fi

# A PNG keeps its width and height, big-endian, at bytes 16 to 23.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for size in 32 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png
    if [ ! -s "$icon" ]; then
        fail "icon ${size}x${size} is missing"
    elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
        fail "icon in ${size}x${size} is $(png_size "$icon")"
    else
        ok "icon ${size}x${size}"
    fi
done

# The validators print hints too; errors and warnings fail.
if out=$(desktop-file-validate "$desktop" 2>&1) &&
    ! echo "$out" | grep -q -e 'error:' -e 'warning:'; then
    ok "desktop-file-validate"
else
    echo "$out"
    fail "desktop-file-validate"
fi
[ -n "$out" ] && echo "     $out"
if out=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1); then
    ok "appstreamcli validate"
else
    echo "$out"
    fail "appstreamcli validate"
fi
# The manual page renders without a complaint from groff (lintian asks the same of a package).
page=$prefix/share/man/man1/eapprox.1
if [ -s "$page" ]; then
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -z "$out" ] && grep -q "^\.TH EAPPROX 1 .*\"eapprox [0-9]" "$page"; then
        ok "manual page"
    else
        echo "$out"
        fail "manual page"
    fi
fi
# The whole tree: the metadata's launchable must be an installed desktop entry.
if out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1); then
    ok "appstreamcli validate-tree"
else
    echo "$out"
    fail "appstreamcli validate-tree"
fi

# The entry points at what was installed, under the names the program gives itself.
entry() { sed -n "s/^$1=//p" "$desktop"; }
exec_name=$(entry Exec)
if [ "$exec_name" = eapprox ] && [ -x "$prefix/bin/$exec_name" ]; then
    ok "Exec=$exec_name"
else
    fail "Exec=$exec_name is not the installed program"
fi
if [ "$(entry Icon)" = $app ]; then ok "Icon=$app"; else fail "Icon=$(entry Icon)"; fi
if grep -q "<id>$app</id>" "$metainfo" &&
    grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo"; then
    ok "metadata names $app and launches $app.desktop"
else
    fail "metadata id or launchable"
fi

finish
