# SPDX-License-Identifier: MIT
# The end of the program in the browser: the page stays, and says so.
set(EAPPROX_SYSTEM_REPLACES ProcessEnd.cpp)
set(EAPPROX_SYSTEM_SOURCES ProcessEnd.cpp)
