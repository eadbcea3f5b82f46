# `cpack -G DEB` in a tree configured with -DCMAKE_INSTALL_PREFIX=/usr makes
# the Debian package (scripts/package.sh does so and checks it with lintian).
set(CPACK_PACKAGE_NAME quendra)
set(CPACK_PACKAGE_VENDOR "The Quendra developers")
set(CPACK_PACKAGE_CONTACT "The Quendra developers <quendra@quendra.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tells which language a text is written in")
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

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; a font with every
# Czech and Esperanto letter is recommended beside them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-noto-core | fonts-liberation2")
# The local translation engine, for translating without a web service.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "apertium-apy")

# A native package's changelog, in Debian's format and compressed as Debian wants.
# Made when the tree is configured, so that `cmake --install` finds it after a
# build of only some targets (scripts/run.sh builds the programs alone).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quendra)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quendra)

include(CPack)
