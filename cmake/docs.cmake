# The API reference: doxygen over the public headers, HTML into
# ${PROJECT_BINARY_DIR}/docs/html. Target docs (syzygy_docs when Syzygy is part
# of another project), not part of all; any doxygen warning fails it.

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
  list(JOIN SYZYGY_DOC_HEADERS " \\\n    " SYZYGY_DOXYGEN_INPUT)
  configure_file(${PROJECT_SOURCE_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  # The stamp is written only when doxygen succeeds, so a failed run is redone.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/docs/html.stamp
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${PROJECT_BINARY_DIR}/docs/html
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/docs/html.stamp
    DEPENDS ${PROJECT_BINARY_DIR}/Doxyfile ${SYZYGY_DOC_HEADERS}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Writing the API reference into docs/html"
    VERBATIM)
  add_custom_target(${SYZYGY_DOCS_TARGET} DEPENDS ${PROJECT_BINARY_DIR}/docs/html.stamp)
else()
  add_custom_target(${SYZYGY_DOCS_TARGET}
    COMMAND ${CMAKE_COMMAND} -E echo "${SYZYGY_DOCS_TARGET}: doxygen was not found"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
