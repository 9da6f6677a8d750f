# The Debian package, built by CPack from the install rules:
#   cmake --build build && (cd build && cpack -G DEB)
set(CPACK_PACKAGE_NAME solvane)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The Solvane developers")
set(CPACK_PACKAGE_CONTACT "Solvane developers <solvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Windows 3.1 screen saver with a flock of winged creatures")
set(CPACK_PACKAGE_DESCRIPTION "A flock of winged creatures flaps across one background colour, on every monitor.
Runs full screen on its own, or as a display mode of XScreenSaver and xsecurelock.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialogs' text is set in the Helvetica bitmaps of xfonts-100dpi, and
# in DejaVu Sans Condensed at sizes they lack: the faces that fit their
# layouts (fontconfig would fall back to another face without them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-100dpi, fonts-dejavu-extra")
# The colour names of --background come from x11-common's rgb.txt.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-common")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock | xss-lock | xautolock")
set(CPACK_STRIP_FILES ON)
include(CPack)
