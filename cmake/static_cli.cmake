# quillmox-cli starts faster as one statically linked program: no shared libraries to find, map
# and relocate at every start (about half of an empty program's time with libstdc++, libedit and
# its dependencies linked dynamically). Used on Linux when every static archive is there and no
# sanitizer is on; otherwise the program is linked as usual.
#   QUILLMOX_CLI_STATIC           ON when the static link is used
#   QUILLMOX_STATIC_EDIT_LIBS     libedit and what it needs, as archives
#   QUILLMOX_STATIC_X11_LIBS      libX11 and what it needs, as archives (may be empty)
option(QUILLMOX_STATIC_CLI "Link quillmox-cli statically where possible" ON)

set(QUILLMOX_CLI_STATIC OFF)
set(QUILLMOX_STATIC_EDIT_LIBS "")
set(QUILLMOX_STATIC_X11_LIBS "")

function(quillmox_find_archives out)
  set(found "")
  foreach(name IN LISTS ARGN)
    find_library(QUILLMOX_ARCHIVE_${name} NAMES lib${name}.a)
    if(NOT QUILLMOX_ARCHIVE_${name})
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    list(APPEND found ${QUILLMOX_ARCHIVE_${name}})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(QUILLMOX_STATIC_CLI AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT QUILLMOX_SANITIZE AND NOT QUILLMOX_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("#include <string>\nint main() { return std::string(\"x\").size() == 1 ? 0 : 1; }"
                            QUILLMOX_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  quillmox_find_archives(edit_libs edit tinfo bsd md)
  # udunits2 (CONVERT) needs libexpat to read its database; without both archives the program is
  # linked as usual rather than without CONVERT. src/functions links both by name, so that -static
  # picks the archives.
  set(units_ok ON)
  if(QUILLMOX_HAVE_UDUNITS)
    quillmox_find_archives(units_libs udunits2 expat)
    if(NOT units_libs)
      set(units_ok OFF)
    endif()
  endif()
  if(QUILLMOX_CAN_LINK_STATIC AND edit_libs AND units_ok)
    set(QUILLMOX_CLI_STATIC ON)
    set(QUILLMOX_STATIC_EDIT_LIBS ${edit_libs})
    quillmox_find_archives(x11_libs X11 xcb Xau Xdmcp bsd md)
    set(QUILLMOX_STATIC_X11_LIBS ${x11_libs})
  endif()
endif()
message(STATUS "quillmox-cli linked statically: ${QUILLMOX_CLI_STATIC}")
