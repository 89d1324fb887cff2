# SPDX-License-Identifier: MIT
# Start-up on Windows: one platform, always a desktop.
set(EAPPROX_SYSTEM_REPLACES DisplayChoice.cpp)
set(EAPPROX_SYSTEM_SOURCES DisplayChoice.cpp)
