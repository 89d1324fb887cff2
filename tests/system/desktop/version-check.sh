#!/bin/sh
# SPDX-License-Identifier: MIT
# The version lives in the CMake project; the Debian changelog's newest entry and the
# metainfo's newest release must name the same one, or a package or a software centre would
# show another version than the program was built as.
# usage: version-check.sh <version> <source folder>
set -u

version=$1
top=$2
system=$(cd "$(dirname "$0")/.." && pwd)
. "$system/harness.sh"

# The first line of the changelog: "eapprox (VERSION) DISTRIBUTION; urgency=..."
first=$(head -n 1 "$top/debian/changelog")
debian=$(echo "$first" | sed -n 's/^eapprox (\([^)]*\)) .*/\1/p')
check "debian/changelog's newest entry is '${debian:-$first}', the project is $version" \
    [ "$debian" = "$version" ]

# AppStream lists releases newest first.
metainfo=$top/data/io.github.eapprox.metainfo.xml
release=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -n 1 |
    sed 's/.*version="\([^"]*\)"/\1/')
check "the metainfo's newest release is '${release:-none}', the project is $version" \
    [ "$release" = "$version" ]

# The changelog's date and the release's date are the same day.
stamp=$(sed -n 's/^ -- .*>  //p' "$top/debian/changelog" | head -n 1)
day=$(date -u -d "$stamp" +%F 2>/dev/null)
date=$(grep -o "<release [^>]*version=\"$version\"[^>]*" "$metainfo" | sed -n 's/.*date="\([^"]*\)".*/\1/p')
check "debian/changelog dates the release ${day:-?}, the metainfo ${date:-?}" \
    [ -n "$day" -a "$day" = "$date" ]

finish
