# Tests of the decoding core, the readers, the number forms, the exports and orvella-decode.
target_sources(core-tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/test_support.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame_store_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/parameter_catalogue_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bit_operations_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame_decoder_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/log_reader_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/kiss_reader_test.cpp
)
target_include_directories(core-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
