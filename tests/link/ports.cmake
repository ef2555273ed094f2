# Tests of the MIDI ports window, its back ends and the menu handlers, and the
# end-to-end test over a JACK server.
find_package(Qt6 REQUIRED COMPONENTS Test)

foreach(group window coremidi windows menu)
  korva_add_test(NAME midiio_${group}_test WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/midiio_${group}_test.cpp
    LIBS korva_link_ports korva_test_support Qt6::Test)
endforeach()

# korva_test_jack and korva_sim_unit come from folders added after this one.
korva_add_test(NAME e2e_jack_test WIDGETS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_jack_test.cpp
  LIBS korva_link_ports korva_test_support korva_test_jack korva_simunit Qt6::Test)
target_compile_definitions(e2e_jack_test PRIVATE KORVA_SIM_UNIT="$<TARGET_FILE:korva_sim_unit>")
add_dependencies(e2e_jack_test korva_sim_unit)
# One JACK server at a time: a loaded machine is what makes JACK drop events.
set_tests_properties(e2e_jack_test PROPERTIES TIMEOUT 600 LABELS e2e RESOURCE_LOCK jack)
