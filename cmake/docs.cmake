# The API reference: doxygen over the public headers and the main page
# docs/mainpage.md, HTML into ${PROJECT_BINARY_DIR}/docs/html. Target docs
# (syzygy_docs when Syzygy is part of another project), not part of all, but
# built by cpack before the package is made; any doxygen warning fails it.
# The main page quotes docs/examples/main_routines.cpp, which the test suite
# builds and runs (test docs_main_routines).

if(PROJECT_IS_TOP_LEVEL)
  set(SYZYGY_DOCS_TARGET docs)
else()
  set(SYZYGY_DOCS_TARGET syzygy_docs)
endif()

find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  file(GLOB_RECURSE SYZYGY_DOC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/syzygy/*.hpp)
  list(FILTER SYZYGY_DOC_HEADERS EXCLUDE REGEX "(_test|_for_tests|fixture)[^/]*\\.hpp$")
  list(FILTER SYZYGY_DOC_HEADERS EXCLUDE REGEX "/syzygy/testing/")
  list(FILTER SYZYGY_DOC_HEADERS EXCLUDE REGEX "/internal/")
  set(SYZYGY_DOC_PAGES ${PROJECT_SOURCE_DIR}/docs/mainpage.md ${PROJECT_SOURCE_DIR}/docs/examples/main_routines.cpp)
  set(SYZYGY_DOXYGEN_EXAMPLE_PATH ${PROJECT_SOURCE_DIR}/docs/examples)
  list(JOIN SYZYGY_DOC_HEADERS " \\\n    " SYZYGY_DOXYGEN_INPUT)
  string(APPEND SYZYGY_DOXYGEN_INPUT " \\\n    ${PROJECT_SOURCE_DIR}/docs/mainpage.md")
  configure_file(${PROJECT_SOURCE_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  # The stamp is written only when doxygen succeeds, so a failed run is redone.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/docs/html.stamp
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${PROJECT_BINARY_DIR}/docs/html
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/docs/html.stamp
    DEPENDS ${PROJECT_BINARY_DIR}/Doxyfile ${SYZYGY_DOC_HEADERS} ${SYZYGY_DOC_PAGES}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Writing the API reference into docs/html"
    VERBATIM)
  add_custom_target(${SYZYGY_DOCS_TARGET} DEPENDS ${PROJECT_BINARY_DIR}/docs/html.stamp)
else()
  if(PROJECT_IS_TOP_LEVEL)
    message(STATUS "doxygen not found: the ${SYZYGY_DOCS_TARGET} target, and cpack, which builds it, will fail "
                   "(scripts/setup.sh package installs it)")
  endif()
  add_custom_target(${SYZYGY_DOCS_TARGET}
    COMMAND ${CMAKE_COMMAND} -E echo "${SYZYGY_DOCS_TARGET}: doxygen was not found"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()

# The main page's examples, built and run against the library with the build
# tree's terms files.
if(SYZYGY_BUILD_TESTS)
  add_executable(docs_main_routines ${PROJECT_SOURCE_DIR}/docs/examples/main_routines.cpp)
  target_link_libraries(docs_main_routines PRIVATE syzygy)
  add_dependencies(docs_main_routines planet_terms)
  add_test(NAME docs_main_routines COMMAND docs_main_routines ${SYZYGY_TERMS_DIR})
endif()
