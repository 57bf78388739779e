# kelvarro_add_test(<name> <source>... [LIBS <lib>...] [LABELS <label>...])
# One Qt Test executable registered with CTest; GUI tests run headless.
# LABELS go to CTest (`ctest -L engine`); a test labelled "engine" is also
# built by the target kelvarro_engine_tests, which builds the engine's tests
# and what they run, and nothing of the window program.
if(NOT TARGET kelvarro_engine_tests)
    add_custom_target(kelvarro_engine_tests)
endif()
# Built for Windows here, a test runs under Wine: CTest starts it through
# tests/support/wine-test.sh, in the Wine prefix scripts/test-windows makes.
if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(KELVARRO_TEST_LAUNCHER ${PROJECT_SOURCE_DIR}/tests/support/wine-test.sh)
    # Qt for Windows' own plugins, offscreen among them, through Wine's Z:;
    # without one Qt stops on a box no one can answer under the null driver.
    set(KELVARRO_TEST_ENVIRONMENT "QT_PLUGIN_PATH=Z:${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
endif()

function(kelvarro_add_test name)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        CROSSCOMPILING_EMULATOR "${KELVARRO_TEST_LAUNCHER}")
    add_test(NAME ${name} COMMAND ${name})
    set(environment QT_QPA_PLATFORM=offscreen KELVARRO_BIN_DIR=${CMAKE_BINARY_DIR}/bin
        ${KELVARRO_TEST_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
        if("engine" IN_LIST ARG_LABELS)
            add_dependencies(kelvarro_engine_tests ${name})
        endif()
    endif()
endfunction()
