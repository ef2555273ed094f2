# Tests of the traffic logs: row storage, the "midiio.txt" file, the model.
find_package(Qt6 REQUIRED COMPONENTS Test)
korva_add_test(NAME trafficlog_test WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trafficlog_test.cpp
  LIBS korva_trafficlog Qt6::Test)
