# End-to-end tests of almanac tide: the table and JSON at one instant against
# JPL DE405 (syzygy/pull/tide_reference_de405.txt, first row: 1961-01-01 0h UT,
# latitude 0, longitude 0, up 1180.639, north 724.106, east -226.710 nm/s^2),
# the rows of a range, the elastic factors and the usage errors. Run by ctest
# with -DALMANAC=<program> -DTERMS=<folder of the planetary terms>.

set(failures 0)

# Runs almanac with ARGS; checks the exit STATUS, that stdout matches each
# MATCH regular expression, that stderr holds each ERR text and, when given,
# that stdout has ROWS lines (the column titles included) not starting with '#'.
function(expect_tide)
  cmake_parse_arguments(E "" "STATUS;ROWS" "ARGS;MATCH;ERR" ${ARGN})
  execute_process(COMMAND ${ALMANAC} --terms ${TERMS} ${E_ARGS} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(bad "")
  if(NOT status EQUAL E_STATUS)
    string(APPEND bad "status ${status}, expected ${E_STATUS}; ")
  endif()
  foreach(re IN LISTS E_MATCH)
    if(NOT out MATCHES "${re}")
      string(APPEND bad "nothing matches '${re}'; ")
    endif()
  endforeach()
  foreach(text IN LISTS E_ERR)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND bad "no '${text}' on stderr; ")
    endif()
  endforeach()
  if(DEFINED E_ROWS)
    string(REGEX MATCHALL "(^|\n)[^#\n][^\n]*" rows "${out}")
    list(LENGTH rows n)
    if(NOT n EQUAL E_ROWS)
      string(APPEND bad "${n} rows, expected ${E_ROWS}; ")
    endif()
  endif()
  if(NOT E_STATUS EQUAL 0 AND NOT err MATCHES "^[^\n]+\n$")
    string(APPEND bad "the error is not one line; ")
  endif()
  if(bad)
    message(SEND_ERROR "almanac ${E_ARGS}: ${bad}\n${out}${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# The table: the time scale, the convention, the column titles, then rows at
# FROM, FROM + STEP, ... before TO; the first within 0.1 nm/s^2 of DE405.
expect_tide(ARGS --site 0,0 tide 1961-01-01 1961-01-01T03:00 30m STATUS 0 ROWS 7
  MATCH "# Times UT\n" "up positive away from the Earth" "# rigid Earth\n"
        "UT +TT +Up +North +East +Sun up +Moon up\n"
        "1961-01-01T00:00:00.0Z +1961-01-01T00:00:33.6TT +1180\\.[5-7][0-9]* +724\\.[0-2][0-9]* +-226\\.[6-8]"
        "1961-01-01T02:30:00.0Z")
expect_tide(ARGS --site 0,0 tide 1961-01-01 1961-01-02 STATUS 0 ROWS 25 MATCH "T23:00:00.0Z[^\n]*\n$")
# JSON, with the factors: up times 1.16, north and east times 0.69.
expect_tide(ARGS --json --site 0,0 --gravimetric-factor 1.16 --tilt-factor 0.69 tide 1961-01-01 1961-01-01T00:01
  STATUS 0 ROWS 1
  MATCH "^{\"ut\":\"1961-01-01T00:00:00.0Z\",\"tt\":\"1961-01-01T00:00:33.6TT\",\"jde\":2437300.500388,\"up_nm_s2\":1369\\.[4-6][0-9]*,\"north_nm_s2\":499\\.[5-7][0-9]*,\"east_nm_s2\":-156\\.[3-5][0-9]*,\"sun_up_nm_s2\":475\\.[0-2][0-9]*,\"moon_up_nm_s2\":894\\.[3-5][0-9]*}\n$")
expect_tide(ARGS --site 0,0 --gravimetric-factor 1.16 tide 1961-01-01 1961-01-01T00:01 STATUS 0
  MATCH "gravimetric factor 1.16, north and east times tilt factor 1\n")

# Usage errors: status 2, one line, nothing computed.
expect_tide(ARGS tide 1961-01-01 1961-01-02 STATUS 2 ERR "tide: needs --site")
expect_tide(ARGS --site 0,0 tide 2000-01-01 2100-01-01 1s STATUS 2 ERR "more than 10 million steps")
foreach(step 5x 0h -1h h nanm 1e400d 1.5)
  expect_tide(ARGS --site 0,0 tide 2000-01-01 2000-01-02 ${step} STATUS 2 ERR "STEP '${step}'")
endforeach()
expect_tide(ARGS --site 0,0 tide 2000-01-02 2000-01-01 STATUS 2 ERR "not after FROM")
expect_tide(ARGS --site 0,0 tide 2000-01-01 STATUS 2 ERR "tide: expects 2 to 3 arguments")
expect_tide(ARGS --site 0,0 --tilt-factor -1 tide 2000-01-01 2000-01-02 STATUS 2 ERR "--tilt-factor '-1': outside 0..10")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
