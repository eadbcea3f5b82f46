# Manual pages of both programs in section 1, made by help2man from their
# --help and --version texts (plus the sections in docs/man/*.h2m), so that
# the pages never tell other options than the programs take.
option(QUENDRA_BUILD_MANUALS "Make the manual pages with help2man" ON)
if(QUENDRA_BUILD_MANUALS AND NOT QUENDRA_SANITIZE)
    find_program(HELP2MAN help2man REQUIRED)
    find_program(GZIP gzip REQUIRED)
    set(QUENDRA_MANUALS)
    foreach(program quendra quendra-cli)
        if(program STREQUAL "quendra")
            set(summary "tells which language a text is written in")
        else()
            set(summary "identifies the language of texts and trains the Quendra database from the command line")
        endif()
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
        set(include ${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m)
        # gzip -n: no time stamp inside, the same page gives the same file.
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                    ${HELP2MAN} --no-info --section=1 --name=${summary} --include=${include}
                    --output=${page} $<TARGET_FILE:${program}>
            COMMAND ${GZIP} -9nf ${page}
            DEPENDS ${program} ${include}
            COMMENT "Manual page ${program}.1"
            VERBATIM)
        list(APPEND QUENDRA_MANUALS ${page}.gz)
    endforeach()
    add_custom_target(manuals ALL DEPENDS ${QUENDRA_MANUALS})
    install(FILES ${QUENDRA_MANUALS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
