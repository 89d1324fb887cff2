# SPDX-License-Identifier: MIT
# The program's lines on Windows, where a program started from the desktop has no stderr: the
# debugger's output, and the console it was started from.
set(EAPPROX_SYSTEM_REPLACES MessageOutput.cpp)
set(EAPPROX_SYSTEM_SOURCES MessageOutput.cpp)
