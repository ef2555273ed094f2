# The MIDI ports window with its CoreMIDI and Windows back ends.
add_library(korva_link_ports STATIC
  ${CMAKE_CURRENT_LIST_DIR}/midiio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiio_coremidi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiio_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mymacmidiport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mywindowsmidiinput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mywindowsmidioutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midithread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiio.h
  ${CMAKE_CURRENT_LIST_DIR}/mymacmidiport.h
  ${CMAKE_CURRENT_LIST_DIR}/mywindowsmidiinput.h
  ${CMAKE_CURRENT_LIST_DIR}/mywindowsmidioutput.h
  ${CMAKE_CURRENT_LIST_DIR}/midithread.h
  ${CMAKE_CURRENT_LIST_DIR}/midistatus.h
)
add_library(korva::link_ports ALIAS korva_link_ports)
target_include_directories(korva_link_ports PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korva_link_ports PUBLIC
  korva_link_core korva_trafficlog korva_controls korva_midikit korva_platform_widgets Qt6::Widgets)
