# The settings model (Config.si) and the interface texts: core, no Qt.
set(QUILLMOX_SETTINGS_CORE_SOURCES
  config_model.cpp config_reader.cpp config_writer.cpp interface_texts.cpp)
