# Fails when a library's own link list names a Qt module that draws windows. With ALLOW_GUI, Qt Gui alone is
# allowed (the editing layer's undo stack lives there), never Widgets, Svg or Print Support. The layers below
# it are checked by their own test, so together the tests cover everything a library links.
set(forbidden "Qt6::(Gui|Widgets|Svg|PrintSupport)")
if(ALLOW_GUI)
    set(forbidden "Qt6::(Widgets|Svg|PrintSupport)")
endif()
foreach(library IN LISTS LIBRARIES)
    if(library MATCHES "${forbidden}")
        message(FATAL_ERROR "links ${library}")
    endif()
endforeach()
message(STATUS "links only: ${LIBRARIES}")
