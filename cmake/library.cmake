# The library for other programs: libquendra.so.1 with its headers, a CMake
# package (find_package(Quendra) gives Quendra::quendra) and quendra.pc.
include(CMakePackageConfigHelpers)

install(TARGETS quendra_core EXPORT QuendraTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/quendra DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/docs/library.md ${PROJECT_SOURCE_DIR}/docs/scale.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libquendra-dev COMPONENT development OPTIONAL)

set(QUENDRA_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quendra)
install(EXPORT QuendraTargets NAMESPACE Quendra:: DESTINATION ${QUENDRA_CMAKEDIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuendraConfig.cmake.in
    ${CMAKE_BINARY_DIR}/packaging/QuendraConfig.cmake INSTALL_DESTINATION ${QUENDRA_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/QuendraConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/QuendraConfig.cmake ${CMAKE_BINARY_DIR}/packaging/QuendraConfigVersion.cmake
        DESTINATION ${QUENDRA_CMAKEDIR} COMPONENT development)

# The .pc file's paths relative to its own place, so that a moved tree still
# builds; the system's own as they are.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(QUENDRA_PC_PREFIX /usr)
else()
    file(RELATIVE_PATH QUENDRA_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" QUENDRA_PC_PREFIX "${QUENDRA_PC_PREFIX}")
    set(QUENDRA_PC_PREFIX "\${pcfiledir}/${QUENDRA_PC_PREFIX}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/quendra.pc.in ${CMAKE_BINARY_DIR}/packaging/quendra.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/quendra.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

# Programs and the Python module installed elsewhere than the system's own
# folders find the library by their own place.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    file(RELATIVE_PATH QUENDRA_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(quendra quendra-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${QUENDRA_BIN_TO_LIB}")
    file(RELATIVE_PATH QUENDRA_LIBEXEC_TO_LIB ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quendra ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(quendra-cli-network PROPERTIES INSTALL_RPATH "$ORIGIN/${QUENDRA_LIBEXEC_TO_LIB}")
endif()
