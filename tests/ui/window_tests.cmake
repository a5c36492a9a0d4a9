# The main window driven as a user would, headless (Qt Test on the offscreen platform).

foreach(test_name window_layout_tests window_load_run_tests window_browser_tests
          window_commands_tests)
  string(REPLACE "_" "-" target_name ${test_name})
  add_executable(${target_name} ${CMAKE_CURRENT_SOURCE_DIR}/${test_name}.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/window_test_support.h)
  set_target_properties(${target_name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target_name} PRIVATE orvella-ui-lib Qt6::Test)
  target_compile_definitions(${target_name} PRIVATE ORVELLA_SAMPLES="${PROJECT_SOURCE_DIR}/samples")
  add_test(NAME ${target_name} COMMAND ${target_name})
  set_tests_properties(${target_name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endforeach()
