# SPDX-License-Identifier: MIT
# On Windows: the Windows headers as the program uses them.
target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
