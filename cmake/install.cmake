# `cmake --install` lays Quendra out as a desktop program: the programs in the
# binary folder, the files they ship with in the data folder, a menu entry and
# its icon where desktops look for them.

# The programs find their shipped files beside themselves (the build tree, a
# portable copy), else in the data folder: by the path relative to the binary
# folder first, so that an installed tree may move, then by the absolute one.
file(RELATIVE_PATH QUENDRA_RELATIVE_DATADIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quendra)
# The library looks for the starter database the same way from its own folder.
file(RELATIVE_PATH QUENDRA_LIBRARY_RELATIVE_DATADIR ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quendra)
target_compile_definitions(quendra_core PRIVATE
    QUENDRA_LIBRARY_RELATIVE_DATADIR="${QUENDRA_LIBRARY_RELATIVE_DATADIR}"
    QUENDRA_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}"
    QUENDRA_INSTALL_DATADIR="${CMAKE_INSTALL_FULL_DATADIR}/quendra"
    QUENDRA_RELATIVE_DATADIR="${QUENDRA_RELATIVE_DATADIR}"
)
if(TARGET core_tests)
    target_compile_definitions(core_tests PRIVATE QUENDRA_RELATIVE_DATADIR="${QUENDRA_RELATIVE_DATADIR}")
endif()

install(TARGETS quendra quendra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tool's companion for the commands that need the network is no command
# of its own: it sits with the programs' private executables, found from the
# tool's folder by the relative path (beside the tool in the build tree).
set(QUENDRA_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/quendra)
file(RELATIVE_PATH QUENDRA_RELATIVE_LIBEXECDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quendra)
target_compile_definitions(quendra-cli PRIVATE QUENDRA_RELATIVE_LIBEXECDIR="${QUENDRA_RELATIVE_LIBEXECDIR}")
install(TARGETS quendra-cli-network RUNTIME DESTINATION ${QUENDRA_LIBEXECDIR})
# The starter database comes with the library, which every user of it has.
foreach(shipped quendra-starter.xml inprogress.gif)
    if(shipped STREQUAL quendra-starter.xml)
        set(component library)
    else()
        set(component program)
    endif()
    if(EXISTS ${PROJECT_SOURCE_DIR}/data/${shipped})
        install(FILES ${PROJECT_SOURCE_DIR}/data/${shipped} DESTINATION ${CMAKE_INSTALL_DATADIR}/quendra
                COMPONENT ${component})
    endif()
endforeach()
# The menu entry and the software centres' description share the program's
# desktop name (the one the windows give Wayland).
install(FILES ${PROJECT_SOURCE_DIR}/data/org.quendra.quendra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/org.quendra.quendra.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/quendra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The tool's completions where bash-completion and zsh look for them.
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/quendra-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quendra-cli)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/_quendra-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# The documents under the package's own name, the licence as Debian's copyright file.
set(QUENDRA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quendra)
install(FILES ${PROJECT_SOURCE_DIR}/docs/cli.md ${PROJECT_SOURCE_DIR}/docs/accuracy.md ${PROJECT_SOURCE_DIR}/docs/speed.md
              ${PROJECT_SOURCE_DIR}/docs/accuracy-by-length.svg ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${QUENDRA_DOCDIR} OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${QUENDRA_DOCDIR} RENAME copyright)
