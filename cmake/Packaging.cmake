# The Debian package, built by CPack from the install rules:
#   cmake --build build && (cd build && cpack -G DEB)
# Its version is the newest entry of CHANGELOG.md, and its changelog and
# copyright files are made from CHANGELOG.md and LICENSE.
include(GNUInstallDirs)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md solvane_release REGEX "^## [0-9]" LIMIT_COUNT 1)
if(NOT solvane_release MATCHES "^## ([^ ]+) ")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## VERSION (YYYY-MM-DD)\"")
endif()
set(solvane_version ${CMAKE_MATCH_1})

# Whoever publishes the package sets the maintainer; the default is a
# placeholder.
set(SOLVANE_PACKAGE_MAINTAINER "Solvane packager <packager@localhost>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME solvane)
set(CPACK_PACKAGE_VERSION ${solvane_version})
set(CPACK_PACKAGE_VENDOR "The Solvane developers")
set(CPACK_PACKAGE_CONTACT "${SOLVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Windows 3.1 screen saver with a flock of winged creatures")
# Lines of the description within 80 columns once the control file
# indents them by one.
set(CPACK_PACKAGE_DESCRIPTION "Up to 50 winged creatures flap across one background colour, over every
monitor. Any key, click or movement of the mouse ends the saver, behind a
password prompt when protection is on. Started with /c, it shows its
settings.

It runs full screen on its own, or as a display mode of XScreenSaver and
xsecurelock.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialogs' text is set in DejaVu Sans Condensed at sizes the bitmap
# faces lack, and in its place where they are missing: the face that fits
# their layouts (fontconfig would fall back to another face without it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra")
# The crisp Helvetica bitmaps of the dialogs come from xfonts-100dpi, an X
# font package, which Debian lets a program recommend but not depend on;
# the colour names of --background come from x11-common's rgb.txt.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-100dpi, x11-common")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock | xss-lock | xautolock")
set(CPACK_STRIP_FILES ON)

# The package's documentation: the licence in Debian's machine-readable
# copyright format, and the changelog in Debian's format, compressed
# without a name or time stamp so that builds are alike.
set(doc_out ${CMAKE_BINARY_DIR}/doc)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${doc_out}/copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Solvane
Upstream-Contact: ${SOLVANE_PACKAGE_MAINTAINER}

Files: *
Copyright: 2027 The Solvane developers
License: Expat
Comment: The artwork (the sprite sheets and the icon) and the texts (the
 dialogs, the strings and the help file) are the project's own.

License: Expat
 ${licence}
")
add_custom_command(
  OUTPUT ${doc_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUT=${doc_out}/changelog
    -DPACKAGE=solvane "-DMAINTAINER=${SOLVANE_PACKAGE_MAINTAINER}" -P ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND gzip -n -9 -f ${doc_out}/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Debian changelog"
  VERBATIM)
add_custom_target(solvane_changelog ALL DEPENDS ${doc_out}/changelog.gz)
install(FILES ${doc_out}/copyright ${doc_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/solvane)

include(CPack)
