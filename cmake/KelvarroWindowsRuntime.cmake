# The libraries and plugins a Windows program file needs beside it: Qt's
# (only what Kelvarro loads) and the MinGW-w64 runtime. Copied into bin/ so
# the programs run from the build, and installed with them.
set(_qt_prefix ${QT6_INSTALL_PREFIX})
set(_qt_plugins ${_qt_prefix}/${QT6_INSTALL_PLUGINS})
set(_runtime_libs
    ${_qt_prefix}/bin/Qt6Core.dll
    ${_qt_prefix}/bin/Qt6Gui.dll
    ${_qt_prefix}/bin/Qt6Widgets.dll)
if(MINGW)
    foreach(_lib libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_lib}
            OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${_found}" AND EXISTS "${_found}")
            list(APPEND _runtime_libs ${_found})
        elseif(_lib STREQUAL "libwinpthread-1.dll" AND EXISTS ${CMAKE_FIND_ROOT_PATH}/lib/${_lib})
            list(APPEND _runtime_libs ${CMAKE_FIND_ROOT_PATH}/lib/${_lib})
        endif()
    endforeach()
endif()
# PNG and BMP are built into Qt6Gui; ICO, JPEG and GIF are plugins.
set(_runtime_plugins
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
    imageformats/qico.dll
    imageformats/qjpeg.dll
    imageformats/qgif.dll)

set(_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(_copies)
foreach(_lib ${_runtime_libs})
    get_filename_component(_name ${_lib} NAME)
    add_custom_command(OUTPUT ${_bin}/${_name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_lib} ${_bin}/${_name}
        DEPENDS ${_lib} VERBATIM)
    list(APPEND _copies ${_bin}/${_name})
    install(FILES ${_lib} DESTINATION ${KELVARRO_INSTALL_PROGRAM_DIR})
endforeach()
foreach(_plugin ${_runtime_plugins})
    get_filename_component(_dir ${_plugin} DIRECTORY)
    add_custom_command(OUTPUT ${_bin}/${_plugin}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qt_plugins}/${_plugin} ${_bin}/${_plugin}
        DEPENDS ${_qt_plugins}/${_plugin} VERBATIM)
    list(APPEND _copies ${_bin}/${_plugin})
    install(FILES ${_qt_plugins}/${_plugin} DESTINATION ${KELVARRO_INSTALL_PROGRAM_DIR}/${_dir})
endforeach()
add_custom_target(kelvarro_windows_runtime ALL DEPENDS ${_copies})

# Installed without their debugging symbols (libstdc++ alone shrinks tenfold).
set(_installed_dlls)
foreach(_file ${_runtime_libs} ${_runtime_plugins})
    get_filename_component(_name ${_file} NAME)
    get_filename_component(_dir ${_file} DIRECTORY)
    if(IS_ABSOLUTE "${_dir}")
        list(APPEND _installed_dlls ${_name})
    else()
        list(APPEND _installed_dlls ${_dir}/${_name})
    endif()
endforeach()
install(CODE "
    foreach(_dll ${_installed_dlls})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KELVARRO_INSTALL_PROGRAM_DIR}/\${_dll}\")
    endforeach()")
