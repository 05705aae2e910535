set(QUILLMOX_SECONDARY_SOURCES
  ${SRC}/mainwindow/key_preview.cpp
  ${SRC}/mainwindow/help_entries.cpp
  ${SRC}/mainwindow/help_window.cpp
  ${SRC}/mainwindow/text_search.cpp
  ${SRC}/mainwindow/find_replace.cpp
  ${SRC}/mainwindow/date_calc.cpp
  ${SRC}/mainwindow/date_form.cpp
  ${SRC}/mainwindow/about_info.cpp
  ${SRC}/mainwindow/about_form.cpp
  ${SRC}/mainwindow/print_document.cpp
  ${SRC}/mainwindow/preview_form.cpp)
set(QUILLMOX_SECONDARY_TESTS help_window_test find_replace_test date_form_test about_form_test printing_test)
