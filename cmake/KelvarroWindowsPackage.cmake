# The Windows installer (NSIS) and a portable .zip: the program folder as
# it is installed, one folder holding programs, companions and libraries.
set(CPACK_PACKAGE_NAME Kelvarro)
set(CPACK_PACKAGE_VENDOR "Quintrel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy one file to every name in a list")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KELVARRO_HOME_PAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kelvarro)
set(CPACK_PACKAGE_EXECUTABLES kelvarro Kelvarro)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_OUTPUT_FILE_PREFIX packages)

# Per machine, into Program Files (64-bit), with an uninstaller and an entry
# in Add/Remove Programs.
set(CPACK_NSIS_DISPLAY_NAME Kelvarro)
set(CPACK_NSIS_PACKAGE_NAME Kelvarro)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/assets/icon/kelvarro.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/assets/icon/kelvarro.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME kelvarro.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${KELVARRO_HOME_PAGE})
set(CPACK_NSIS_CONTACT ${KELVARRO_SUPPORT_EMAIL})
set(CPACK_NSIS_MODIFY_PATH OFF)
# NSIS 3 wants an explicit request for the elevation a per-machine install needs.
set(CPACK_NSIS_DEFINES "RequestExecutionLevel admin")

include(CPack)
