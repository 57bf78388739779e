# The Debian package (cpack -G DEB): the install layout under /usr.
set(CPACK_PACKAGE_NAME kelvarro)
set(CPACK_PACKAGE_VENDOR "Team Quintrel")
set(CPACK_PACKAGE_CONTACT "Team Quintrel <${KELVARRO_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy one file to every name in a list")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KELVARRO_HOME_PAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# CPack puts the summary first and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelvarro makes many copies of one file under many names: pick a source file
and a plain-text list of target names, one per line, and press Start Saving.
A copy that fails is reported and the run goes on with the next name; a
failed copy never leaves a half-written file or damages the old one.

The package holds the window program (kelvarro) and its command-line twin
for scripts and very large lists (kelvarro-batch).")
# The Qt libraries come from the programs' links (dpkg-shlibdeps); libqt6gui6
# also carries the platform plugins and the image plugins for the pictures
# the program draws on (PNG, ICO, BMP, JPEG, GIF). Nothing links to the
# Liberation fonts standing in for Arial, so they are named; xdg-open (the
# samples folder, the home page) and the extra picture formats a splash
# picture may come in are welcome, not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-image-formats-plugins")

include(CPack)
