# Unit conversion (CONVERT) is built on UCAR's udunits2 when its header and library are found at
# configure time; without them (as in the Windows cross-build) CONVERT reports that it is not
# available and everything else builds as before.
#   QUILLMOX_UNITS             the option: use udunits2 where it is found
#   QUILLMOX_HAVE_UDUNITS      ON when it is used
#   QUILLMOX_UDUNITS_INCLUDE   the folder of udunits2.h
option(QUILLMOX_UNITS "Unit conversion with udunits2 where it is installed" ON)

set(QUILLMOX_HAVE_UDUNITS OFF)
if(QUILLMOX_UNITS)
  find_path(QUILLMOX_UDUNITS_INCLUDE udunits2.h PATH_SUFFIXES udunits2)
  find_library(QUILLMOX_UDUNITS_LIBRARY udunits2)
  if(QUILLMOX_UDUNITS_INCLUDE AND QUILLMOX_UDUNITS_LIBRARY)
    set(QUILLMOX_HAVE_UDUNITS ON)
  endif()
endif()
message(STATUS "Unit conversion with udunits2: ${QUILLMOX_HAVE_UDUNITS}")

# udunits2's licence asks that its notice go with every copy; the static quillmox-cli holds a copy.
set(QUILLMOX_UDUNITS_NOTICE /usr/share/doc/libudunits2-0/copyright)
if(QUILLMOX_HAVE_UDUNITS AND EXISTS ${QUILLMOX_UDUNITS_NOTICE})
  install(FILES ${QUILLMOX_UDUNITS_NOTICE} DESTINATION share/doc/quillmox RENAME udunits2-copyright)
endif()
