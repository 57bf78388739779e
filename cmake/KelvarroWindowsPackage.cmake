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
# One package, whatever install components the build names: in component
# mode CPack's installer drops CPACK_NSIS_DEFINES below and is built as a
# 32-bit program.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_OUTPUT_FILE_PREFIX packages)

# Per machine into Program Files (64-bit) when the user can elevate, else per
# user into their own programs folder; with a Start-menu entry, an
# uninstaller and an entry in Add/Remove Programs. CPack's installer demands
# administrator rights, and its per-user branch (taken when the installer
# runs without them) picks Documents: asking for the highest rights the user
# has, and the per-user programs folder, make that branch useful.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in kelvarro_nsis)
# kelvarro_nsis_change(FROM TO): TO in place of FROM in CPack's installer
# script, which must hold FROM.
function(kelvarro_nsis_change from to)
    string(FIND "${kelvarro_nsis}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CPack's NSIS template no longer holds ${from}")
    endif()
    string(REPLACE "${from}" "${to}" kelvarro_nsis "${kelvarro_nsis}")
    set(kelvarro_nsis "${kelvarro_nsis}" PARENT_SCOPE)
endfunction()
kelvarro_nsis_change("RequestExecutionLevel admin" "RequestExecutionLevel highest")
kelvarro_nsis_change("\"$DOCUMENTS\\@CPACK_PACKAGE_INSTALL_DIRECTORY@\""
                     "\"$LOCALAPPDATA\\Programs\\@CPACK_PACKAGE_INSTALL_DIRECTORY@\"")
# The Start-menu entry starts the program in the user's Documents folder,
# not in the installation folder: the program writes bare names into its
# current folder, and a user may not write into Program Files (nor should
# the copies outlive an uninstall there). A shortcut takes its working
# folder from $OUTDIR; the one all users share names the folder through the
# profile Windows expands at each start.
kelvarro_nsis_change("@CPACK_NSIS_CREATE_ICONS@\n" "\
  StrCpy $OUTDIR \"$DOCUMENTS\"
  StrCmp $SV_ALLUSERS \"AllUsers\" 0 +2
    StrCpy $OUTDIR \"%USERPROFILE%\\Documents\"
@CPACK_NSIS_CREATE_ICONS@
  StrCpy $OUTDIR \"$INSTDIR\"
")
# "Remove the old version first" finds a per-user install (the user's own,
# in HKCU) as well as one for all users; the uninstaller of a per-user
# install works on that install's registry and Start menu whoever runs it
# (an administrator's rights would otherwise send it to the machine's). It
# runs in place, so it is deleted, with its emptied folder, once it is done.
set(kelvarro_uninstall_key
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@")
# Before that, a Kelvarro program running from that install (or, for a new
# one, from the folder being installed into) stops the installer, and the
# uninstaller, before they touch a file (packaging/windows/RunningKelvarro.nsh).
# An update without /D goes into the folder the earlier install of the
# same kind (for all users, or the user's own) was recorded in.
kelvarro_nsis_change("  !include Sections.nsh\n" "  !include Sections.nsh
  !include \"${PROJECT_SOURCE_DIR}/packaging/windows/RunningKelvarro.nsh\"
  !insertmacro KELVARRO_STOP_IF_RUNNING \"\"
  !insertmacro KELVARRO_STOP_IF_RUNNING \"un.\"
")
kelvarro_nsis_change("  Var IS_DEFAULT_INSTALLDIR\n" "  Var IS_DEFAULT_INSTALLDIR
  Var KELVARRO_RECORDED
  Var KELVARRO_RECORDED_FOR
")
kelvarro_nsis_change("  ReadRegStr $0 HKLM \"${kelvarro_uninstall_key}\" \"UninstallString\"\n" "\
  ReadRegStr $0 HKCU \"${kelvarro_uninstall_key}\" \"UninstallString\"
  StrCpy $KELVARRO_RECORDED_FOR \"JustMe\"
  StrCmp $0 \"\" 0 +3
    ReadRegStr $0 HKLM \"${kelvarro_uninstall_key}\" \"UninstallString\"
    StrCpy $KELVARRO_RECORDED_FOR \"AllUsers\"
")
kelvarro_nsis_change("  ExecWait '\"$0\" /S _?=$3' ;Do not copy the uninstaller to a temp file\n\n  IfErrors uninst_failed inst\n" "\
  StrCpy $KELVARRO_RECORDED $3
  Push $3
  Call KelvarroStopIfRunning
  ExecWait '\"$0\" /S _?=$3' $1
  IfErrors uninst_failed
  StrCmp $1 0 0 uninst_failed
  Delete \"$0\"
  RMDir \"$3\"
  Goto inst
")
kelvarro_nsis_change("  StrCmp \"@CPACK_NSIS_MODIFY_PATH@\" \"ON\" 0 noOptionsPage\n" "\
  StrCmp $IS_DEFAULT_INSTALLDIR 1 0 kelvarro_recorded_done
  StrCmp $KELVARRO_RECORDED \"\" kelvarro_recorded_done
  StrCmp $KELVARRO_RECORDED_FOR $SV_ALLUSERS 0 kelvarro_recorded_done
    StrCpy $INSTDIR $KELVARRO_RECORDED
  kelvarro_recorded_done:
  StrCmp \"@CPACK_NSIS_MODIFY_PATH@\" \"ON\" 0 noOptionsPage
")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Push $INSTDIR\n  Call KelvarroStopIfRunning")
kelvarro_nsis_change("Function un.onInit\n" "Function un.onInit
  Push $INSTDIR
  Call un.KelvarroStopIfRunning
  ReadRegStr $0 HKCU \"${kelvarro_uninstall_key}\" \"UninstallString\"
  StrCmp $0 \"$\\\"$INSTDIR\\@CPACK_NSIS_UNINSTALL_NAME@.exe$\\\"\" done
")
file(WRITE ${CMAKE_BINARY_DIR}/cpack-nsis/NSIS.template.in "${kelvarro_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/cpack-nsis)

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
# The programs sit at the top of the installation folder, not in bin\.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# CPack's default licence text is CMake's own; Kelvarro shows none.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer for 64-bit programs: it sees the 64-bit registry and
# Program Files as they are, and runs where only 64-bit Windows code runs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_SYSTEM_NAME win64)
# The installer records its folder under the vendor's key; the stock
# uninstaller removes the program's key but leaves the vendor's, now empty.
# (Backslashes doubled twice: once for this file, once for CPack's.)
# Run plainly, the uninstaller runs from a copy of itself in a folder of its
# own in Temp, which NSIS deletes at the next restart but leaves the folder:
# that goes at the restart too, after the copy.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}\\\\${CPACK_PACKAGE_INSTALL_DIRECTORY}'
  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'
  StrCmp $EXEDIR $INSTDIR +2
    RMDir /REBOOTOK $EXEDIR")

include(CPack)
