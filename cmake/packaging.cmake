# What `cmake --install` puts beside the programs on a Linux desktop (desktop entry, icon,
# AppStream metainfo, the MIME type of program files, the manual page), and the .deb that CPack
# builds from it. The programs' own install() rules are in their folders.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE)
  set(QUILLMOX_RESOURCES ${PROJECT_SOURCE_DIR}/resources)
  install(FILES ${QUILLMOX_RESOURCES}/quillmox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${QUILLMOX_RESOURCES}/quillmox.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${QUILLMOX_RESOURCES}/org.example.quillmox.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${QUILLMOX_RESOURCES}/quillmox-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME quillmox.xml)

  # Manual pages are installed compressed, as Debian expects.
  find_program(GZIP_PROGRAM gzip)
  set(QUILLMOX_MAN_PAGE ${PROJECT_SOURCE_DIR}/man/quillmox-cli.1)
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/quillmox-cli.1.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                       COMMAND ${GZIP_PROGRAM} -9nc ${QUILLMOX_MAN_PAGE} > ${CMAKE_BINARY_DIR}/man/quillmox-cli.1.gz
                       DEPENDS ${QUILLMOX_MAN_PAGE} VERBATIM)
    add_custom_target(quillmox_man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/man/quillmox-cli.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/quillmox-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${QUILLMOX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

set(CPACK_PACKAGE_NAME quillmox)
set(CPACK_PACKAGE_VENDOR "Quillmox developers")
set(CPACK_PACKAGE_CONTACT "Quillmox developers <quillmox@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator with an xBase expression and program language")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmox is a desktop calculator whose input language is an xBase dialect: every line's value
appears beside it, in decimal, hexadecimal, octal or binary; program mode runs small programs with
procedures. It knows 125 built-in functions and comes with quillmox-cli, a command-line calculator.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quillmox.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; what is loaded at run time without being linked
# (Qt's platform and SVG plugins, libX11 for the lock keys) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUILLMOX_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libqt6charts6")
  # Qt's own dialogs and buttons in Russian; without it they stay English.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libx11-6")
else()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libx11-6")
endif()
if(QUILLMOX_HAVE_UDUNITS)
  # CONVERT reads the units database at run time, also from the statically linked quillmox-cli.
  list(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS "libudunits2-data")
  list(JOIN CPACK_DEBIAN_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
include(CPack)
