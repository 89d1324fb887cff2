# SPDX-License-Identifier: MIT
# Sourced by the browser build's scripts: what Debian's emscripten needs around it.

# emcc imports its JavaScript helpers (acorn…) from Debian's node modules, which a node that is
# not Debian's does not search by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# A folder laid out as an emsdk, for Qt's version query: .emscripten names the emscripten
# folder relative to it, and that folder's emcc is Debian's.
web_emsdk_standin() {
    mkdir -p "$1/upstream/emscripten"
    ln -sfn /usr/bin/emcc "$1/upstream/emscripten/emcc"
    ln -sfn /usr/share/emscripten/cmake "$1/upstream/emscripten/cmake"
    echo "EMSCRIPTEN_ROOT = '/upstream/emscripten'" >"$1/.emscripten"
}
