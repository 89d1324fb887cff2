#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one program built by emscripten (its .js beside its .wasm) under node: the
# cross-compiling emulator of the browser build. Node 18 and later bring a fetch() of their own,
# which emscripten 3.1.6 takes for a browser's and then fails to load the .wasm with.
# usage: node-run.sh PROGRAM.js [ARG…]
set -eu
NODE=${EAPPROX_NODE:-$(command -v node)}
exec "$NODE" --no-experimental-fetch "$@"
