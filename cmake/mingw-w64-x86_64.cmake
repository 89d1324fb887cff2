# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix-thread flavour, which
# std::thread and std::mutex need). Used for Qt's own build and for the program's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EAPPROX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EAPPROX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EAPPROX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${EAPPROX_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the MinGW sysroot and from any Windows prefix given
# on the command line (the cross-built Qt); programs (moc, rcc, Wine) are the host's own.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${EAPPROX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config would hand out Linux libraries.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "no pkg-config when cross-compiling")
