# Pure functions behind the window: the settings file and the snapshot names.
target_sources(core-tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/window_core_tests.cpp)
