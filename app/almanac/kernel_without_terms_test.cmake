# A kernel run reads no terms file: every command that computes a place runs
# with --ephemeris (the committed DE405 month of January 2024) while
# SYZYGY_TERMS_DIR names an empty folder and the working folder is empty, so
# that a command reaching for the planetary terms fails. Without the kernel
# the same folder makes a place command fail, which shows the terms are
# looked for there. Run by ctest with -DALMANAC=<program> -DKERNEL=<file>
# -DWORK=<scratch folder>.

set(failures 0)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
set(ENV{SYZYGY_TERMS_DIR} ${WORK}/empty)

function(expect_run status)
  execute_process(COMMAND ${ALMANAC} ${ARGN} WORKING_DIRECTORY ${WORK}/empty RESULT_VARIABLE got
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL status)
    message(SEND_ERROR "almanac ${ARGN}: status ${got}, expected ${status}\n${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

set(site --site 40.7,-74.0,10)
foreach(command
    "position;mars;2024-01-20T06:30"
    "position;pluto;2024-01-20T06:30"
    "position;moon;2024-01-20T06:30;--site;40.7,-74.0,10"
    "physical;sun;2024-01-20T06:30"
    "physical;moon;2024-01-20T06:30"
    "physical;mars;2024-01-20T06:30"
    "physical;jupiter;2024-01-20T06:30"
    "physical;saturn;2024-01-20T06:30"
    "satellites;2024-01-20T06:30"
    "moon;2024-01-15T00:00;--site;40.7,-74.0,10"
    "phases;2024-01-05;2024-02-20"
    "phenomena;mercury;2024-01-24;2024-01-29"
    "rise-set;moon;2024-01-10;2024-01-13;--site;40.7,-74.0,10"
    "twilight;2024-01-10;2024-01-13;--site;40.7,-74.0,10"
    "tide;2024-01-10;2024-01-11;6h;--site;40.7,-74.0,10"
    "eclipses;2024-01-05;2024-02-20;--site;40.7,-74.0,10")
  expect_run(0 --ephemeris ${KERNEL} ${command})
  expect_run(0 --ephemeris ${KERNEL} --json ${command})
endforeach()
# The same folder without the kernel: the terms are looked for there, and missed.
expect_run(1 position mars 2024-01-20T06:30)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} kernel runs failed")
endif()
