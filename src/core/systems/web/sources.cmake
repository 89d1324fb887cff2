# SPDX-License-Identifier: MIT
# The core in the browser: WebAssembly keeps no floating-point flags, and libc++ 13 prints no
# floating-point number with std::to_chars.
set(EAPPROX_SYSTEM_REPLACES FloatingPointFaults.cpp DecimalText.cpp)
set(EAPPROX_SYSTEM_SOURCES FloatingPointFaults.cpp DecimalText.cpp)
