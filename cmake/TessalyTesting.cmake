# tessaly_add_test(<name> SOURCES <files...> LIBRARIES <targets...>)
# Builds a Qt Test executable into bin/ and registers it with CTest, with the offscreen platform and a
# UTF-8 locale so widget tests run without a display.
function(tessaly_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_LOGGING_RULES=qt.qpa.*=false;TESSALY_LANGUAGE=zh_CN"
        TIMEOUT 600)
endfunction()
