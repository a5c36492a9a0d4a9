# The chart adapter, the drawing areas, the pressure profile and the I-V curve drawing.
list(APPEND ORVELLA_PLOT_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/plots/chart_math.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/plots/chart_adapter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/plots/drawing_area.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/plots/pressure_profile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/plots/iv_curve_math.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/plots/iv_curve.cpp
)
