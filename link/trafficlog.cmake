# The traffic logs: compact row storage, its list model and the view.
add_library(korva_trafficlog STATIC
  trafficlog.cpp
  trafficlogmodel.cpp
  trafficlogview.cpp
  trafficlogdelegate.cpp
)
add_library(korva::trafficlog ALIAS korva_trafficlog)
target_include_directories(korva_trafficlog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korva_trafficlog PUBLIC korva_link_core Qt6::Widgets)
