# SPDX-License-Identifier: MIT
# The program in the browser (${target} is app; every program linking it gets this):
# - a modal message box waits in its own event loop, which the browser allows only through
#   Asyncify;
# - the program catches its run-time errors: Qt's options turn catching off, and this one comes
#   after them on the link line (as a library item), so it is the one that holds;
# - its files (the chimes, the two faces cut to its characters, Qt's Japanese texts) are
#   embedded in its file system, laid out like the Windows program's folder.
set(web_files ${CMAKE_BINARY_DIR}/web-files)
set(web_fonts ${web_files}/fonts/ipagp.ttf ${web_files}/fonts/LiberationSans-Regular.ttf)
# Every text the program can show, as the program lists it (data/textlist, the build
# machine's tool when cross-compiling): the faces hold those characters and no others.
if(CMAKE_CROSSCOMPILING)
  set(textlist ${EAPPROX_HOST_TOOLS_DIR}/textlist)
else()
  set(textlist textlist)
endif()
set(qt_ja /usr/share/qt6/translations/qtbase_ja.qm)
if(NOT EXISTS ${qt_ja})
  message(FATAL_ERROR "${qt_ja} is missing: install qt6-translations-l10n")
endif()
add_custom_command(
  OUTPUT ${web_files}/texts.json
  COMMAND ${textlist} ${qt_ja} ${web_files}/texts.json
  DEPENDS ${textlist} ${qt_ja}
  COMMENT "Listing the texts the program can show"
  VERBATIM)
add_custom_command(
  OUTPUT ${web_fonts}
  COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/web/font-subset.py ${web_files}/fonts
    ${web_files}/texts.json
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web/font-subset.py ${web_files}/texts.json
  COMMENT "Cutting the embedded faces to the program's characters"
  VERBATIM)
add_custom_target(web-fonts DEPENDS ${web_fonts})
add_dependencies(${target} web-fonts chimes)
set(embedded
  ${EAPPROX_OUTPUT_DIR}/pinpon.wav@/pinpon.wav
  ${EAPPROX_OUTPUT_DIR}/endpinpon.wav@/endpinpon.wav
  ${web_files}/fonts/ipagp.ttf@/fonts/ipagp.ttf
  ${web_files}/fonts/LiberationSans-Regular.ttf@/fonts/LiberationSans-Regular.ttf
  ${qt_ja}@/translations/qtbase_ja.qm)
set(embed_options)
foreach(file IN LISTS embedded)
  list(APPEND embed_options "SHELL:--embed-file ${file}")
endforeach()
target_link_options(${target} INTERFACE
  "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_STACK_SIZE=65536" -lembind ${embed_options})
target_link_libraries(${target} INTERFACE -fexceptions "-sDISABLE_EXCEPTION_CATCHING=0")
