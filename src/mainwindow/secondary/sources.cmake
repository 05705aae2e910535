set(QUILLMOX_SECONDARY_SOURCES
  ${SRC}/mainwindow/key_preview.cpp
  ${SRC}/mainwindow/help_entries.cpp
  ${SRC}/mainwindow/help_window.cpp)
set(QUILLMOX_SECONDARY_TESTS help_window_test)
