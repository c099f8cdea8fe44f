# Install rules: the library and its public headers, the CMake package, the
# pkg-config file, the programs (in app/), the terms (in tools/), the manual
# pages and the documents; and the Debian package description for CPack.

include(CMakePackageConfigHelpers)

# Public headers, with their syzygy/... paths; test-only headers stay out.
file(GLOB_RECURSE SYZYGY_PUBLIC_HEADERS CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/syzygy/*.hpp)
list(FILTER SYZYGY_PUBLIC_HEADERS EXCLUDE REGEX "(_test|_for_tests|fixture)[^/]*\\.hpp$")
list(FILTER SYZYGY_PUBLIC_HEADERS EXCLUDE REGEX "^syzygy/testing/")
# Declarations outside the published interface stay in the source tree.
list(FILTER SYZYGY_PUBLIC_HEADERS EXCLUDE REGEX "/internal/")
foreach(header ${SYZYGY_PUBLIC_HEADERS})
  get_filename_component(header_dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${header_dir})
endforeach()

install(TARGETS syzygy EXPORT syzygyTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# CMake package: find_package(syzygy CONFIG) gives the target syzygy::syzygy.
install(EXPORT syzygyTargets NAMESPACE syzygy:: DESTINATION ${SYZYGY_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/syzygyConfig.cmake.in
  ${PROJECT_BINARY_DIR}/syzygyConfig.cmake
  INSTALL_DESTINATION ${SYZYGY_INSTALL_CMAKEDIR}
  PATH_VARS SYZYGY_INSTALL_TERMSDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/syzygyConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/syzygyConfig.cmake ${PROJECT_BINARY_DIR}/syzygyConfigVersion.cmake
  DESTINATION ${SYZYGY_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the .pc file's own folder, so that a
# moved installation still resolves.
set(SYZYGY_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH SYZYGY_PKGCONFIG_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${SYZYGY_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" SYZYGY_PKGCONFIG_TO_PREFIX "${SYZYGY_PKGCONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/syzygy.pc.in ${PROJECT_BINARY_DIR}/syzygy.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/syzygy.pc DESTINATION ${SYZYGY_PKGCONFIG_DIR})

# Manual pages, compressed (reproducibly) when gzip is at hand.
set(man_pages ${PROJECT_SOURCE_DIR}/man/gravity.1 ${PROJECT_SOURCE_DIR}/man/almanac.1)
find_program(SYZYGY_GZIP gzip)
if(SYZYGY_GZIP)
  set(man_outputs)
  foreach(page ${man_pages})
    get_filename_component(name ${page} NAME)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${SYZYGY_GZIP} -9 -n -c ${page} > ${PROJECT_BINARY_DIR}/man/${name}.gz
      DEPENDS ${page}
      COMMENT "Compressing the manual page ${name}")
    list(APPEND man_outputs ${PROJECT_BINARY_DIR}/man/${name}.gz)
  endforeach()
  add_custom_target(syzygy_man_pages ALL DEPENDS ${man_outputs})
  install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Documents: the README, the licence, the notice on the series sources, the
# example data file, and the API reference. cmake --install copies the API
# reference when the docs target was built; the package always holds it: cpack
# builds the docs target (or fails, naming doxygen) before it installs the
# project into the package.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE
  DESTINATION ${SYZYGY_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/nyse.txt DESTINATION ${SYZYGY_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html DESTINATION ${SYZYGY_INSTALL_DOCDIR} OPTIONAL)
# (CPackConfig.cmake is written without escaping: the quotes are escaped twice.)
set(CPACK_INSTALL_COMMANDS "\\\"${CMAKE_COMMAND}\\\" --build \\\"${PROJECT_BINARY_DIR}\\\" --target ${SYZYGY_DOCS_TARGET}")

# The package describes Syzygy alone: not made when Syzygy is part of another project.
if(PROJECT_IS_TOP_LEVEL)
  include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)
endif()
