# Tests of the decoding core, the readers, the number forms, the exports and orvella-decode.
target_sources(core-tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/test_support.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame_store_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/parameter_catalogue_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bit_operations_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame_decoder_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/log_reader_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/kiss_reader_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/load_run_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/number_forms_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/exports_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cli_test.cpp
)
target_include_directories(core-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# The command-line tests match texts with gmock's matchers.
target_link_libraries(core-tests PRIVATE GTest::gmock)
