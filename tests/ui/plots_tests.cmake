# The plot arithmetic (GoogleTest) and the drawn plots and chart (Qt Test), all headless.

add_executable(plots-math-tests
  ${CMAKE_CURRENT_SOURCE_DIR}/chart_math_tests.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/iv_curve_math_tests.cpp
)
target_link_libraries(plots-math-tests PRIVATE orvella-ui-lib GTest::gtest_main)
gtest_discover_tests(plots-math-tests DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

foreach(test_name plots_widget_tests chart_adapter_tests)
  string(REPLACE "_" "-" target_name ${test_name})
  add_executable(${target_name} ${CMAKE_CURRENT_SOURCE_DIR}/${test_name}.cpp)
  set_target_properties(${target_name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target_name} PRIVATE orvella-ui-lib Qt6::Test)
  add_test(NAME ${target_name} COMMAND ${target_name})
  set_tests_properties(${target_name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endforeach()
