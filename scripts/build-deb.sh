#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from the working tree into one output folder and prints the path
# of the .deb. dpkg-buildpackage writes beside the tree it builds and debhelper leaves its
# build folders inside it, so the tree is copied into the output folder and built there: the
# sources stay untouched and nothing lands in their parent folder.
# usage: build-deb.sh <output folder> [jobs]
set -eu

out=$1
jobs=${2:-$(nproc)}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
case "$out/" in
"$top"/build*/* | "$top"/build*/) ;;
"$top"/*) echo "build-deb.sh: the output folder must be a build folder (build*) or outside the tree" >&2; exit 2 ;;
esac

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/eapprox-$version"
# The files of the tree that git tracks or would track, as they are now (a tracked file deleted
# and not yet committed is left out); without git, the tree less its build folders.
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$top" ls-files -z --cached --others --exclude-standard |
        tar -C "$top" --null --ignore-failed-read -T - -cf - 2>/dev/null
else
    tar -C "$top" --exclude='./build*' --exclude=./.git -cf - .
fi | tar -C "$stage/eapprox-$version" -xf -

echo "Building the Debian package eapprox $version (log: $out/build.log)" >&2
rm -f "$out"/eapprox_*.deb "$out"/eapprox-dbgsym_*.deb "$out"/eapprox_*.buildinfo "$out"/eapprox_*.changes
(
    cd "$stage/eapprox-$version"
    DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage --build=binary --no-sign
) >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    echo "build-deb.sh: the package build failed; the whole log is $out/build.log" >&2
    exit 1
}
mv "$stage"/eapprox_*.deb "$stage"/eapprox_*.buildinfo "$stage"/eapprox_*.changes "$out"/
# The debug symbols are a package of their own; keep it beside the program's.
for f in "$stage"/eapprox-dbgsym_*.deb; do
    [ -e "$f" ] && mv "$f" "$out"/
done
# How the package's program was compiled, for the check that the tests run the same program.
rm -rf "$out/build-commands"
mkdir -p "$out/build-commands"
for f in compile_commands.json CMakeCache.txt; do
    cp "$stage/eapprox-$version"/obj-*/"$f" "$out/build-commands/"
done
rm -rf "$stage"
ls "$out"/eapprox_"$version"_*.deb
