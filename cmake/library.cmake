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

# Where the programs and the Python module find the library, fixed at link
# time relative to each binary: the build tree's folder of the library (a
# portable copy has it beside the programs), then, installed elsewhere than
# the system's own folders, the install's. CMake's own build-tree path would
# end in an empty entry (room to rewrite it at install), which the loader
# takes for the working folder: every run would look for its libraries there.
# Installed to /usr, the binaries keep no path at all (the package tree's
# have CMake's, and are run only to make the manual pages).
function(quendra_library_path target installed_in)
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        return()
    endif()
    file(RELATIVE_PATH to_build ${ARGN} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    file(RELATIVE_PATH to_install ${installed_in} ${CMAKE_INSTALL_FULL_LIBDIR})
    string(REGEX REPLACE "/$" "" built "$ORIGIN/${to_build}")
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                               INSTALL_RPATH "${built};$ORIGIN/${to_install}")
endfunction()
foreach(program quendra quendra-cli)
    quendra_library_path(${program} ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()
quendra_library_path(quendra-cli-network ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quendra ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
if(TARGET quendra_python)
    quendra_library_path(quendra_python ${CMAKE_INSTALL_PREFIX}/${QUENDRA_PYTHON_DIR} ${CMAKE_BINARY_DIR}/python)
endif()
