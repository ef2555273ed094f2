# Tests of the utility module and the settings store.
korva_add_test(NAME qzsr_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qzsr_test.cpp LIBS korva_link_core korva_test_support)
korva_add_test(NAME config_test SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/config_test.cpp LIBS korva_link_core korva_test_support)
