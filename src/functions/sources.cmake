set(QUILLMOX_FUNCTIONS_SOURCES
  function_table.cpp codepage.cpp output_text.cpp call_support.cpp text_routines.cpp
  numeric.cpp trigonometry.cpp strings.cpp transform.cpp dates.cpp bits.cpp files.cpp system.cpp)
