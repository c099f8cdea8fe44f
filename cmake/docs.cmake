# The API reference: doxygen over the public headers, HTML into
# ${PROJECT_BINARY_DIR}/docs/html. Target docs, not part of all; any doxygen
# warning fails it.

find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  file(GLOB_RECURSE SYZYGY_DOC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/syzygy/*.hpp)
  list(FILTER SYZYGY_DOC_HEADERS EXCLUDE REGEX "(_test|_for_tests|fixture)[^/]*\\.hpp$")
  list(FILTER SYZYGY_DOC_HEADERS EXCLUDE REGEX "/syzygy/testing/")
  list(JOIN SYZYGY_DOC_HEADERS " \\\n    " SYZYGY_DOXYGEN_INPUT)
  configure_file(${PROJECT_SOURCE_DIR}/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/docs/html/index.html
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${PROJECT_BINARY_DIR}/docs/html
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    DEPENDS ${PROJECT_BINARY_DIR}/Doxyfile ${SYZYGY_DOC_HEADERS}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "Writing the API reference into docs/html"
    VERBATIM)
  add_custom_target(docs DEPENDS ${PROJECT_BINARY_DIR}/docs/html/index.html)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen was not found"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
