# `cpack -G DEB` in a tree configured with -DCMAKE_INSTALL_PREFIX=/usr makes
# the Debian package (scripts/package.sh does so and checks it with lintian).
set(CPACK_PACKAGE_NAME quendra)
set(CPACK_PACKAGE_VENDOR "The Quendra developers")
set(CPACK_PACKAGE_CONTACT "The Quendra developers <quendra@quendra.org>")
# Each package's description starts with its own summary (CPack would put a
# CPACK_PACKAGE_DESCRIPTION_SUMMARY before every one).
set(QUENDRA_SUMMARY "tells which language a text is written in")
set(CPACK_PACKAGE_DESCRIPTION
    "Quendra identifies the language of a text from the statistics of its
letters: how often every sequence of one, two and three letters occurs in
it, compared with what it learnt from sample texts of each language. It
knows 42 languages out of the box, learns more from any sample text, shows
and compares what it learnt, and translates a text with a local engine
(Apertium) or a web translation service. The interface speaks Czech, English
and Esperanto. The command-line tool quendra-cli does the same for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One package per part, as Debian has them: the program, the library named
# after its SONAME, its development files, the Python module.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program library development)
if(QUENDRA_PYTHON)
    list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(QUENDRA_LIBRARY_PACKAGE libquendra${PROJECT_VERSION_MAJOR})
set(QUENDRA_EXACT_LIBRARY "${QUENDRA_LIBRARY_PACKAGE} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quendra)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${QUENDRA_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS ${QUENDRA_EXACT_LIBRARY})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${QUENDRA_LIBRARY_PACKAGE})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "library that tells which language a text is written in
The shared library of Quendra, which identifies the language of a text from
the statistics of its letters: how often every sequence of one, two and three
letters occurs in it, compared with what it learnt from sample texts of each
language. The program quendra, its tool quendra-cli and the Python module
use it.")
# Only the library has a SONAME, so only its package gets a shlibs file.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
configure_file(${PROJECT_SOURCE_DIR}/packaging/triggers ${CMAKE_BINARY_DIR}/packaging/library/triggers COPYONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/library/triggers)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquendra-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ${QUENDRA_EXACT_LIBRARY})
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files of the Quendra library
Headers (C++ and C), the CMake package Quendra and the pkg-config file
quendra.pc for programs that identify the language of texts with the library
of Quendra.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quendra)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
if(QUENDRA_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${QUENDRA_EXACT_LIBRARY}, ${QUENDRA_PYTHON_DEPENDS}")
endif()
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module of Quendra, which tells the language of a text
The module quendra identifies the language of texts from the statistics of
their letters with the library of Quendra: one text or many on threads, with
the distance or the likelihood method and a confidence, and trains and saves
the database.")
# The programs' own library is found in the build tree; its package is named above.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; a font with every
# Czech and Esperanto letter is recommended beside them, and Qt's translations
# for its own buttons and dialogs in Czech.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-noto-core | fonts-liberation2, qt6-translations-l10n")
# The local translation engine, for translating without a web service.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "apertium-apy")

# A native package's changelog, in Debian's format and compressed as Debian wants.
# Made when the tree is configured, so that `cmake --install` finds it after a
# build of only some targets (scripts/run.sh builds the programs alone).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quendra)
# Every package carries the copyright and the changelog under its own name.
foreach(component IN ITEMS library development python)
    string(TOUPPER ${component} upper)
    set(documents ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${documents} RENAME copyright COMPONENT ${component})
    install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${documents} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quendra)

include(CPack)
