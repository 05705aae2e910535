# Fails when a core folder includes a header from a folder above it or outside the core, or
# includes Qt. Run as: cmake -DSOURCE_DIR=<src> -P check_layers.cmake
#   base        <- nothing
#   functions   <- base
#   settings    <- base
#   interpreter <- base, functions
#   graphing    <- base, functions, interpreter, quillmox (graphs of expressions, no Qt)
# (the arrow reads "may include"; every folder may include itself and the standard library).
# Core headers are also included by Qt code, where `slots`, `signals`, `emit` and `foreach` are
# macros: a core header may not use them as names.
set(allowed_base base)
set(allowed_functions base functions)
set(allowed_settings base settings)
set(allowed_interpreter base functions interpreter)
set(allowed_graphing base functions interpreter quillmox graphing)
set(project_folders base functions settings interpreter graphing quillmox cli platform gui)

set(failures "")
foreach(folder base functions settings interpreter graphing)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
    string(APPEND failures "missing core folder src/${folder}\n")
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.inc)
  foreach(file ${files})
    if(file MATCHES "\\.h$")
      file(READ ${file} content)
      string(REGEX REPLACE "//[^\n]*" "" content "${content}")
      string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" content "${content}")
      string(REGEX MATCHALL "[A-Za-z0-9_>&*][ \t]+(slots|signals|emit|foreach)[ \t]*[;={(]" qtWords "${content}")
      if(qtWords)
        string(APPEND failures "${file}: a name Qt defines as a macro: ${qtWords}\n")
      endif()
    endif()
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|qt[a-z]*/)")
        string(APPEND failures "${file}: Qt in the core: ${line}\n")
      elseif(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z_]+)/")
        set(target ${CMAKE_MATCH_1})
        list(FIND project_folders ${target} known)
        list(FIND allowed_${folder} ${target} ok)
        if(known GREATER_EQUAL 0 AND ok EQUAL -1)
          string(APPEND failures "${file}: src/${folder} may not include ${target}/: ${line}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Core layering broken:\n${failures}")
endif()
message(STATUS "Core layering holds")
