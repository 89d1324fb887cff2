# SPDX-License-Identifier: MIT
# The forms layer on Linux: a window's place on the screen is asked of the X server itself
# (X11.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(${target} PRIVATE PkgConfig::XCB)
