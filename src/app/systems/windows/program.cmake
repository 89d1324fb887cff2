# SPDX-License-Identifier: MIT
# The program on Windows: its file carries the window's icon, drawn by the build from the same
# rows, and a version resource; started from the desktop, it opens no console.
set(EAPPROX_ICO ${EAPPROX_OUTPUT_DIR}/eapprox.ico)
set(EAPPROX_DESCRIPTION "e approximation: (1 + 1/n)^n as n grows")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/eapprox.rc.in ${CMAKE_CURRENT_BINARY_DIR}/eapprox.rc @ONLY)
target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/eapprox.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/eapprox.rc PROPERTIES
  OBJECT_DEPENDS ${EAPPROX_ICO})
set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
add_dependencies(${target} icons)
