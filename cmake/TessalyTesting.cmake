# The environment every test runs in: the offscreen platform and a UTF-8 locale, so widget tests run without a
# display, and the Simplified interface the tests' expected texts are written in.
set(TESSALY_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_LOGGING_RULES=qt.qpa.*=false;TESSALY_LANGUAGE=zh_CN")

# tessaly_add_test(<name> SOURCES <files...> LIBRARIES <targets...> [ENVIRONMENT <VAR=value...>] [LABELS <labels...>])
# Builds a Qt Test executable into bin/ and registers it with CTest. ENVIRONMENT adds to (and may override) the
# common environment. LABELS defaults to `fast`, the inner loop (`ctest -L fast`); the kill and power-loss
# harnesses are `reliability`, the install and package checks `install`.
function(tessaly_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT;LABELS" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    tessaly_add_test_run(${name} COMMAND ${name} ENVIRONMENT ${ARG_ENVIRONMENT} LABELS ${ARG_LABELS})
endfunction()

# tessaly_add_test_run(<test name> COMMAND <command...> [ENVIRONMENT <VAR=value...>] [LABELS <labels...>])
# Registers one more run of a test program (another scale factor, another argument) with the same environment
# rules as tessaly_add_test.
function(tessaly_add_test_run name)
    cmake_parse_arguments(ARG "" "" "COMMAND;ENVIRONMENT;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        set(ARG_LABELS fast)
    endif()
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${TESSALY_TEST_ENVIRONMENT};${ARG_ENVIRONMENT}"
        LABELS "${ARG_LABELS}"
        TIMEOUT 600)
endfunction()
