# Manual pages of both programs in section 1, made by help2man from their
# --help and --version texts (plus the sections in docs/man/*.h2m, and every
# command's --help for the tool), so that the pages never tell other options
# than the programs take.
option(QUENDRA_BUILD_MANUALS "Make the manual pages with help2man" ON)
if(QUENDRA_BUILD_MANUALS AND NOT QUENDRA_SANITIZE)
    find_program(HELP2MAN help2man REQUIRED)
    find_program(GZIP gzip REQUIRED)
    set(manuals ${CMAKE_BINARY_DIR}/man)

    set(commands ${manuals}/quendra-cli-commands.h2m)
    add_custom_command(OUTPUT ${commands}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${manuals}
        COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:quendra-cli> -DOUTPUT=${commands}
                -P ${PROJECT_SOURCE_DIR}/cmake/commandhelp.cmake
        DEPENDS quendra-cli ${PROJECT_SOURCE_DIR}/cmake/commandhelp.cmake
        VERBATIM)

    # The program's --version names it Quendra, as its folders are named; its page is quendra.
    set(quendra_summary "tells which language a text is written in")
    set(quendra_options --version-string=quendra\ ${PROJECT_VERSION})
    set(quendra_includes)
    set(quendra-cli_summary "identifies the language of texts and trains the Quendra database from the command line")
    set(quendra-cli_options --include=${commands})
    set(quendra-cli_includes ${commands})

    set(pages)
    foreach(program quendra quendra-cli)
        set(page ${manuals}/${program}.1)
        set(include ${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m)
        # gzip -n: no time stamp inside, the same page gives the same file.
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${manuals}
            COMMAND ${HELP2MAN} --no-info --section=1 --name=${${program}_summary} --include=${include}
                    ${${program}_options} --output=${page} $<TARGET_FILE:${program}>
            COMMAND ${GZIP} -9nf ${page}
            DEPENDS ${program} ${include} ${${program}_includes}
            COMMENT "Manual page ${program}.1"
            VERBATIM)
        list(APPEND pages ${page}.gz)
    endforeach()
    add_custom_target(manuals ALL DEPENDS ${pages})
    install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # The tool's page tells its exit status and its files.
    if(TARGET cli_tests)
        add_test(NAME manual_sections COMMAND sh -c
            "zcat '${manuals}/quendra-cli.1.gz' | grep -c -e '^\\.SH \"EXIT STATUS\"$' -e '^\\.SH FILES$' | grep -qx 2")
    endif()
endif()
