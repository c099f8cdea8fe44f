# Compiler warnings as properties of this project's own compiled targets (never
# global, so a project that adds Syzygy as a subdirectory keeps its own flags).

set(SYZYGY_WARNING_FLAGS
  $<$<COMPILE_LANG_AND_ID:CXX,GNU,Clang,AppleClang>:-Wall;-Wextra>
  $<$<COMPILE_LANG_AND_ID:CXX,MSVC>:/W4>)

# Adds the warning flags to every library and program defined in dir and the
# folders below it, including those added after this file was written.
function(syzygy_add_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${SYZYGY_WARNING_FLAGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    syzygy_add_warnings(${subdir})
  endforeach()
endfunction()
