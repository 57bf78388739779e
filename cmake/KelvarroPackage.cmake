# The Debian package (cpack -G DEB): the install layout under /usr.
set(CPACK_PACKAGE_NAME kelvarro)
set(CPACK_PACKAGE_VENDOR "Team Quintrel")
set(CPACK_PACKAGE_CONTACT "Team Quintrel <${KELVARRO_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KELVARRO_HOME_PAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# Two packages: kelvarro-batch (the component `batch`), which needs QtCore
# alone, and kelvarro, the window and everything else, which depends on it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified batch)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME kelvarro)
set(CPACK_DEBIAN_BATCH_PACKAGE_NAME kelvarro-batch)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Each package's first line is its summary; CPack indents the rest. (A
# summary set for all would stand before both.)
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "copy one file to every name in a list
Kelvarro makes many copies of one file under many names: pick a source file
and a plain-text list of target names, one per line, and press Start Saving.
A copy that fails is reported and the run goes on with the next name; a
failed copy never leaves a half-written file or damages the old one.

This package holds the window program (kelvarro); its command-line twin for
scripts and very large lists comes in kelvarro-batch.")
set(CPACK_DEBIAN_BATCH_DESCRIPTION "copy one file to every name in a list, from the command line
kelvarro-batch makes many copies of one file under many names, for scripts
and very large lists: it copies a source file to every name in a list file,
a pipe or standard input, reports each failing copy and goes on with the
next name. A failed copy never leaves a half-written file or damages the
old one.

It needs no display and no window libraries; the Kelvarro window program
comes in the package kelvarro.")
# The Qt libraries come from the programs' links (dpkg-shlibdeps); libqt6gui6
# also carries the platform plugins and the image plugins for the pictures
# the program draws on (PNG, ICO, BMP, JPEG, GIF). Nothing links to the
# Liberation fonts standing in for Arial, so they are named; xdg-open (the
# samples folder, the home page) and the extra picture formats a splash
# picture may come in are welcome, not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "fonts-liberation2, kelvarro-batch (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_RECOMMENDS "xdg-utils, qt6-image-formats-plugins")
set(CPACK_DEBIAN_BATCH_PACKAGE_SECTION utils)

include(CPack)
