#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one program built by emscripten (its .js beside its .wasm) under node: the
# cross-compiling emulator of the browser build. Node 18 and later bring a fetch() of their own,
# which emscripten 3.1.6 takes for a browser's and then fails to load the .wasm with.
# node-stdio.cjs makes the program's standard output and error blocking, so that the end of
# the program never drops what a slow reader has not taken yet.
# usage: node-run.sh PROGRAM.js [ARG…]
set -eu
NODE=${EAPPROX_NODE:-$(command -v node)}
exec "$NODE" --no-experimental-fetch --require "$(dirname "$0")/node-stdio.cjs" "$@"
