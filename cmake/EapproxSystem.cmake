# SPDX-License-Identifier: MIT
# The systems the program is built for. What differs between them is listed, with its systems,
# in each layer's CMakeLists.txt:
#
#   eapprox_system_files(<var>
#     linux          systems/linux/X.cpp
#     linux windows  DesktopY.cpp
#     web            systems/web/Z.cpp systems/web/target.cmake)
#
# One or more system names, then the files built for those systems only, relative to the
# layer's folder. A file of one system lies in its systems/<system>/ folder; one that several
# systems share lies in the layer's folder (Desktop… for linux and windows) and says so at its
# top. Such a file only adds: it defines what the layer's shared code declares for its systems,
# never a file of the layer's own (tests/layers.py fails on one that would, on a name that is
# no system, and on a platform #ifdef outside these files). A .cmake file in the list is
# included once the target exists, with ${target} naming it (eapprox_system_target).
set(EAPPROX_SYSTEMS linux windows web)
list(JOIN EAPPROX_SYSTEMS ", " EAPPROX_SYSTEMS_TEXT)
if(NOT EAPPROX_SYSTEM IN_LIST EAPPROX_SYSTEMS)
  message(FATAL_ERROR "EAPPROX_SYSTEM is \"${EAPPROX_SYSTEM}\", which is none of the systems "
    "the program is built for: ${EAPPROX_SYSTEMS_TEXT}")
endif()

# The sound output each system plays through: a folder of src/media/backends.
set(EAPPROX_SOUND_BACKEND_linux qt)
set(EAPPROX_SOUND_BACKEND_windows winmm)
set(EAPPROX_SOUND_BACKEND_web web)

# Appends to <var> the sources the list names for the build's system, and keeps its CMake files
# in <var>_CMAKE for eapprox_system_target.
function(eapprox_system_files var)
  set(sources ${${var}})
  set(cmake_files)
  set(systems)
  set(naming_systems OFF)
  foreach(word IN LISTS ARGN)
    if(word IN_LIST EAPPROX_SYSTEMS)
      if(NOT naming_systems)
        set(systems)
        set(naming_systems ON)
      endif()
      list(APPEND systems ${word})
      continue()
    endif()
    set(naming_systems OFF)
    if(NOT word MATCHES "[./]")
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: \"${word}\" is no system: the systems "
        "are ${EAPPROX_SYSTEMS_TEXT}")
    endif()
    if(NOT systems)
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: ${word} comes before any system")
    endif()
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${word})
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: ${word} does not exist")
    endif()
    if(NOT EAPPROX_SYSTEM IN_LIST systems)
      continue()
    endif()
    if(word MATCHES "\\.cmake$")
      list(APPEND cmake_files ${CMAKE_CURRENT_SOURCE_DIR}/${word})
    else()
      list(APPEND sources ${word})
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
  set(${var}_CMAKE ${cmake_files} PARENT_SCOPE)
endfunction()

# What the build's system adds to <target> (link options, definitions…): the CMake files that
# eapprox_system_files chose into <var>_CMAKE.
function(eapprox_system_target target var)
  foreach(file IN LISTS ${var}_CMAKE)
    include(${file})
  endforeach()
endfunction()
