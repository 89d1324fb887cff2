# SPDX-License-Identifier: MIT
# What differs between the systems the program is built for (linux, windows, web: the
# EAPPROX_SYSTEM of the build) lies in each layer's systems/<system>/ folder. Where a system
# has one, its sources.cmake sets
#   EAPPROX_SYSTEM_SOURCES   its own files, relative to that folder, and
#   EAPPROX_SYSTEM_REPLACES  the layer's files (relative to the layer) that they stand in for;
# its optional target.cmake is included once the layer's target exists, with ${target} naming
# it. A layer without such a folder builds the same files on every system.

# The layer's sources in <var> (relative to the current folder), as the build's system has them.
function(eapprox_system_sources var)
  set(sources ${${var}})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/systems/${EAPPROX_SYSTEM})
  if(EXISTS ${dir}/sources.cmake)
    set(EAPPROX_SYSTEM_SOURCES)
    set(EAPPROX_SYSTEM_REPLACES)
    include(${dir}/sources.cmake)
    foreach(file IN LISTS EAPPROX_SYSTEM_REPLACES)
      list(FIND sources ${file} at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${dir}/sources.cmake replaces ${file}, which the layer lacks")
      endif()
      list(REMOVE_ITEM sources ${file})
    endforeach()
    foreach(file IN LISTS EAPPROX_SYSTEM_SOURCES)
      list(APPEND sources systems/${EAPPROX_SYSTEM}/${file})
    endforeach()
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# What the build's system adds to the layer's target (link options, definitions…).
function(eapprox_system_target target)
  set(file ${CMAKE_CURRENT_SOURCE_DIR}/systems/${EAPPROX_SYSTEM}/target.cmake)
  if(EXISTS ${file})
    include(${file})
  endif()
endfunction()
