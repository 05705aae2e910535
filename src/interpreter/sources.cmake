set(QUILLMOX_INTERPRETER_SOURCES
  errors.cpp value.cpp datetime.cpp variables.cpp session.cpp
  lexer.cpp compiler.cpp builder.cpp executor.cpp analyzer.cpp messages.cpp
  procedures.cpp text_lines.cpp evaluation.cpp format_result.cpp
  side_effects.cpp)
