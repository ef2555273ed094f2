# The keypad window and the track-arm panel and window.
if(TARGET korva_controls)
  target_sources(korva_controls PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/keypadediting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keybd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trackbitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recpanellayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trackarmf.cpp
  )
endif()
