# SPDX-License-Identifier: MIT
# The driven program in the browser: its link through Asyncify is the slowest step of the
# tests' build; optimized for size only where it ships. The code is compiled as the shipped
# program's.
target_link_options(${target} PRIVATE -O1)
