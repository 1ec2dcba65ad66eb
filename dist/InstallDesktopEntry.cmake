# Run by `cmake --install`: writes the desktop entry with the launcher's installed path, then installs it.
# CMAKE_INSTALL_PREFIX is the prefix of this install (a --prefix given to cmake --install included); DESTDIR
# is added by file(INSTALL) only, so it never shows in the entry.
if(IS_ABSOLUTE "${TESSALY_BINDIR}")
    set(launcher "${TESSALY_BINDIR}/tessaly")
else()
    set(launcher "${CMAKE_INSTALL_PREFIX}/${TESSALY_BINDIR}/tessaly")
endif()

# A path with a blank or a reserved character goes into Exec quoted, with ", `, $ and \ escaped inside the
# quotes; the file format then doubles every backslash once more. % starts a field code, so it is doubled.
set(exec "${launcher}")
if(exec MATCHES "[] \t\n\"'\\\\<>~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
    string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
string(REPLACE "%" "%%" TESSALY_EXEC "${exec}")

# Installs and packaging may run at the same time from one build tree, each with an entry of its own: each
# writes its entry in a folder of its own.
string(MD5 install_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(built "${TESSALY_DESKTOP_FOLDER}/${install_key}/${TESSALY_DESKTOP_NAME}")
configure_file("${TESSALY_DESKTOP_SOURCE}" "${built}" @ONLY)
file(INSTALL "${built}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${TESSALY_APPLICATIONS_DIR}")
