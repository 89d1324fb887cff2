# SPDX-License-Identifier: MIT
# The forms layer in the browser: its fonts and Qt's texts are embedded, and the page frames
# the window.
set(EAPPROX_SYSTEM_REPLACES SystemFiles.cpp WindowFrame.cpp)
set(EAPPROX_SYSTEM_SOURCES SystemFiles.cpp WindowFrame.cpp)
