# End-to-end tests of almanac run with standard descriptors closed by its
# parent: the files it opens (terms, --input-file) do not take their numbers,
# and what it prints is what it prints with all three open. Run by ctest with
# -DALMANAC=<program> -DTERMS=<folder of the planetary terms> -DWORK=<scratch folder>.

set(failures 0)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(times "2024-01-01\n1992-10-13T06:00\n")
file(WRITE "${WORK}/times.txt" "${times}")

# Runs almanac through sh with --input-file input and the given redirections;
# sets status, out and err.
function(run_closed input redirections)
  execute_process(
    COMMAND sh -c "exec \"$0\" --terms \"$1\" --input-file ${input} time 2000-01-01 ${redirections}"
            ${ALMANAC} ${TERMS}
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE s OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(status "${s}" PARENT_SCOPE)
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

run_closed(times.txt "")
set(expected "${out}")
if(NOT status EQUAL 0 OR NOT expected MATCHES "2451544.500000.*2460310.500000.*2448908.750000")
  message(SEND_ERROR "the run with every descriptor open: status ${status}\n${out}${err}")
  math(EXPR failures "${failures} + 1")
endif()

# Input or error closed: the same output, the input file untouched.
foreach(redirections "<&-" "2>&-" "<&- 2>&-")
  run_closed(times.txt "${redirections}")
  file(READ "${WORK}/times.txt" kept)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected OR NOT kept STREQUAL times)
    message(SEND_ERROR "almanac ${redirections}: status ${status}\n${out}${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A closed standard input reads as empty, never as a file almanac opened.
run_closed(/dev/null "")
set(expected "${out}")
run_closed(/dev/stdin "<&-")
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(SEND_ERROR "almanac --input-file /dev/stdin <&-: status ${status}\n${out}${err}")
  math(EXPR failures "${failures} + 1")
endif()

# Output closed: writes to it fail as on the closed descriptor; nothing lands
# in a file almanac opened, and nothing but a write error is said.
foreach(redirections ">&-" "<&- >&-")
  run_closed(times.txt "${redirections}")
  file(READ "${WORK}/times.txt" kept)
  if(NOT (status EQUAL 0 OR status EQUAL 1) OR NOT kept STREQUAL times
     OR NOT (err STREQUAL "" OR err MATCHES "^almanac: cannot write to standard output: [^\n]*\n$"))
    message(SEND_ERROR "almanac ${redirections}: status ${status}\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failure(s)")
endif()
