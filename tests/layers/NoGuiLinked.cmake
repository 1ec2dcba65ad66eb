# Fails when a library's own link list names Qt's Gui or Widgets module. The layers below it are checked by
# their own test, so together the tests cover everything a library links.
foreach(library IN LISTS LIBRARIES)
    if(library MATCHES "Qt6::(Gui|Widgets|Svg|PrintSupport)")
        message(FATAL_ERROR "links ${library}")
    endif()
endforeach()
message(STATUS "links only: ${LIBRARIES}")
