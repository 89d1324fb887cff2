# SPDX-License-Identifier: MIT
# Start-up in the browser: the page is the display, and the window outlives main's frame
# (main.cpp, the program's own, is taken instead of the layer's by app/CMakeLists.txt).
set(EAPPROX_SYSTEM_REPLACES DisplayChoice.cpp WindowRun.cpp)
set(EAPPROX_SYSTEM_SOURCES DisplayChoice.cpp WindowRun.cpp)
