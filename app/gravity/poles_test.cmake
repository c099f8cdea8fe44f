# gravity at the poles: a header latitude of 90 or -90 gives, on every path
# (the series, --tide, --ephemeris, both), status 0 and the report a site
# 0.001" from the pole on the same meridian gives, to the digits written; no
# NaN. Run by ctest with -DGRAVITY=<program> -DTERMS=<folder of the planetary
# terms> -DKERNEL=<a DE405 excerpt covering 2024 January> -DWORK=<scratch folder>.

set(failures 0)
file(MAKE_DIRECTORY ${WORK})

# The report of a site (its header line) with OPTIONS, without its first two
# lines (the file's name and the site as read), into VAR.
function(report header options var)
  string(MD5 name "${header}${options}")
  file(WRITE ${WORK}/${name}.txt "${header}\nDate Hour Extra\n20240115 12.00 0\n20240116 06.00 0\n20240116 06.00 5\n")
  execute_process(COMMAND ${GRAVITY} --terms ${TERMS} ${options} ${WORK}/${name}.txt ${WORK}/${name}-report.txt
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(SEND_ERROR "gravity ${options} on '${header}': status ${status}\n${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
  file(STRINGS ${WORK}/${name}-report.txt lines)
  list(SUBLIST lines 2 -1 lines)
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

foreach(options "" "--tide" "--ephemeris;${KERNEL}" "--ephemeris;${KERNEL};--tide")
  foreach(pole 90 -90)
    string(REPLACE "90" "89.59599999" near "${pole}")  # 89 deg 59' 59.999"
    report("Lat ${pole} Lon 0 TZ 0" "${options}" at_pole)
    report("Lat ${near} Lon 0 TZ 0" "${options}" beside)
    if(at_pole MATCHES "nan|inf")
      message(SEND_ERROR "gravity ${options} at latitude ${pole}: not a number in\n${at_pole}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT at_pole STREQUAL beside)
      message(SEND_ERROR "gravity ${options} at latitude ${pole}:\n${at_pole}\nbeside the pole:\n${beside}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
