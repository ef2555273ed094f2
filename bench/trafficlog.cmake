# The traffic log against a QListWidget: insert cost, CPU share under a steady
# stream, memory of a million rows, save time. A timing program, not a gtest.
add_executable(trafficlog_bench trafficlog_bench.cpp)
target_link_libraries(trafficlog_bench PRIVATE korva_trafficlog Qt6::Widgets)
