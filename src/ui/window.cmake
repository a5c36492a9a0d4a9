# The main window, its pages, menus, dialogs and settings.
list(APPEND ORVELLA_WINDOW_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/about_box.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/client_controls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/file_chooser.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame_box.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frame_browser.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/main_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/menu_exports.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/parameter_history.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/parameter_rows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/satellite_picture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/snapshot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/status_line.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tab_control.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tab_pages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/window_fonts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/window_load_run.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/window_settings.cpp
)
