# SPDX-License-Identifier: MIT
# The forms layer in the browser: its fonts and Qt's texts are embedded, the page frames the
# window, and the page mirrors the windows for assistive technology.
set(EAPPROX_SYSTEM_REPLACES SystemFiles.cpp WindowFrame.cpp AccessibilityBridge.cpp)
set(EAPPROX_SYSTEM_SOURCES SystemFiles.cpp WindowFrame.cpp AccessibilityBridge.cpp
  PageMirror.cpp PageMirror.h)
