# SPDX-License-Identifier: MIT
# The whole build for the browser: the program catches its run-time errors, which Qt's own
# options for the browser turn off.
add_compile_options(-fexceptions)
add_link_options(-fexceptions "SHELL:-s DISABLE_EXCEPTION_CATCHING=0")
