# SPDX-License-Identifier: MIT
# The forms layer on Windows: the Japanese face comes with the program.
set(EAPPROX_SYSTEM_REPLACES SystemFiles.cpp)
set(EAPPROX_SYSTEM_SOURCES SystemFiles.cpp)
