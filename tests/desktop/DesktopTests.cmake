# SPDX-License-Identifier: MIT
# The window among a desktop's windows: platform choice, message boxes, fitting to the screen.
add_executable(tst_desktop ${CMAKE_CURRENT_LIST_DIR}/tst_desktop.cpp)
target_link_libraries(tst_desktop PRIVATE app Qt6::Test)
target_include_directories(tst_desktop PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
set(EAPPROX_DESKTOP_ENV "QT_QPA_FONTDIR=/usr/share/fonts;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime;PULSE_SERVER=unix:/nonexistent")
add_test(NAME tst_desktop COMMAND tst_desktop)
set_tests_properties(tst_desktop PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-1280x1024.json;${EAPPROX_DESKTOP_ENV}"
  TIMEOUT 60 LABELS desktop)
# Screens that cannot hold the stored place: a small one, and a large scale factor.
add_test(NAME tst_desktop_400x300 COMMAND tst_desktop placeOnThisScreen)
set_tests_properties(tst_desktop_400x300 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-400x300.json;${EAPPROX_DESKTOP_ENV}"
  TIMEOUT 60 LABELS desktop)
add_test(NAME tst_desktop_scale3 COMMAND tst_desktop placeOnThisScreen)
set_tests_properties(tst_desktop_scale3 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-1280x1024.json;QT_SCALE_FACTOR=3;${EAPPROX_DESKTOP_ENV}"
  TIMEOUT 60 LABELS desktop)
# Under a real window manager on a private X server.
add_test(NAME desktop_window_manager
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_manager.sh $<TARGET_FILE:eapprox>)
set_tests_properties(desktop_window_manager PROPERTIES
  ENVIRONMENT "QT_QPA_FONTDIR=/usr/share/fonts"
  TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS desktop)
add_executable(tst_wayland ${CMAKE_CURRENT_LIST_DIR}/tst_wayland.cpp)
target_link_libraries(tst_wayland PRIVATE app Qt6::Test)
target_include_directories(tst_wayland PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
# On a Wayland session, with and without XWayland.
add_test(NAME desktop_weston
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/weston_session.sh $<TARGET_FILE:eapprox> $<TARGET_FILE:tst_wayland>)
set_tests_properties(desktop_weston PROPERTIES
  ENVIRONMENT "QT_QPA_FONTDIR=/usr/share/fonts"
  TIMEOUT 60 SKIP_RETURN_CODE 77 LABELS desktop)
# The README's picture, drawn by `make screenshot` (not a test).
add_executable(eapprox-screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp)
target_link_libraries(eapprox-screenshot PRIVATE app Qt6::Test)
target_include_directories(eapprox-screenshot PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
