# Tests of the keypad window and the track-arm panel and window.
if(TARGET korva_controls)
  find_package(Qt6 REQUIRED COMPONENTS Test)

  korva_add_test(NAME keybd_tests WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/keybd_editing_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/keybd_window_test.cpp
    LIBS korva_controls Qt6::Test)

  korva_add_test(NAME recpanel_tests WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/recpanel_bitmap_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/recpanel_layout_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/recpanel_panel_test.cpp
    LIBS korva_controls Qt6::Test)

  korva_add_test(NAME trackarm_tests WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/trackarm_window_test.cpp
    LIBS korva_controls Qt6::Test)

  # Writes keypad.png and trackarm.png for people to look at.
  set(KORVA_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
  korva_add_test(NAME screenshot_tests WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.cpp
    LIBS korva_controls Qt6::Test)
  target_compile_definitions(screenshot_tests PRIVATE KORVA_SCREENSHOT_DIR="${KORVA_SCREENSHOT_DIR}")
endif()
