#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the browser tests' node packages (puppeteer-core, which downloads no browser: the
# tests drive Debian's Chromium) exactly as package-lock.json pins them, into a folder of the
# build tree: usage: npm-setup.sh NPM FOLDER
set -eu
NPM=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$OUT"
if [ -d "$OUT/node_modules/puppeteer-core" ] && cmp -s "$HERE/package-lock.json" "$OUT/package-lock.json"; then
    exit 0
fi
cp "$HERE/package.json" "$HERE/package-lock.json" "$OUT/"
cd "$OUT"
PUPPETEER_SKIP_DOWNLOAD=1 "$NPM" ci --no-audit --no-fund --ignore-scripts
