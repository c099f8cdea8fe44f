# End-to-end tests of almanac eclipses --site: the table and JSON of local
# circumstances against contacts found on JPL DE405 places
# (syzygy/events/local_eclipse_reference.py), the Sun or the Moon below the
# horizon, and the usage errors. Run by ctest with -DALMANAC=<program>
# -DTERMS=<folder of the planetary terms>.

set(failures 0)

# Runs almanac with ARGS; checks the exit STATUS, that stdout matches each
# MATCH regular expression and misses each ABSENT text, and that stderr holds
# each ERR text. Leaves stdout in `out`.
function(expect_eclipses)
  cmake_parse_arguments(E "" "STATUS" "ARGS;MATCH;ABSENT;ERR" ${ARGN})
  execute_process(COMMAND ${ALMANAC} --terms ${TERMS} ${E_ARGS} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(out "${out}" PARENT_SCOPE)
  set(bad "")
  if(NOT status EQUAL E_STATUS)
    string(APPEND bad "status ${status}, expected ${E_STATUS}; ")
  endif()
  foreach(re IN LISTS E_MATCH)
    if(NOT out MATCHES "${re}")
      string(APPEND bad "nothing matches '${re}'; ")
    endif()
  endforeach()
  foreach(text IN LISTS E_ABSENT)
    string(FIND "${out}" "${text}" at)
    if(NOT at EQUAL -1)
      string(APPEND bad "'${text}' should not be there; ")
    endif()
  endforeach()
  foreach(text IN LISTS E_ERR)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND bad "no '${text}' on stderr; ")
    endif()
  endforeach()
  if(NOT E_STATUS EQUAL 0 AND NOT err MATCHES "^[^\n]+\n$")
    string(APPEND bad "the error is not one line; ")
  endif()
  if(NOT bad STREQUAL "")
    message(SEND_ERROR "almanac ${E_ARGS}: ${bad}\n${out}${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# The instant after PREFIX (a contact's name in the table, or a JSON key and
# its quote) in `out` is within 30 s of the DE405 reference SECONDS (of the
# day, UT).
function(expect_contact prefix seconds)
  if(NOT out MATCHES "${prefix}[0-9-]+T([0-9][0-9]):([0-9][0-9]):([0-9][0-9])")
    message(SEND_ERROR "no '${prefix}' instant in\n${out}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
    return()
  endif()
  math(EXPR got "${CMAKE_MATCH_1} * 3600 + ${CMAKE_MATCH_2} * 60 + ${CMAKE_MATCH_3} - ${seconds}")
  if(got GREATER 30 OR got LESS -30)
    message(SEND_ERROR "'${prefix}': ${got} s from DE405")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# Dallas, 2024-04-08: total. DE405 (seconds of the day, UT): 17:23:18.6,
# 18:40:40.9, 18:42:39.0, 18:44:37.1, 20:02:41.6; magnitude 1.0153.
expect_eclipses(ARGS --site 32.7767,-96.797,140 eclipses 2024-04-01 2024-04-10 STATUS 0
  MATCH "# Seen from 32.7767°N 96.7970°W, 140 m"
        "solar eclipse  total +1\\.05[0-9]+\n    total here, magnitude 1\\.01[4-6][0-9], obscuration 1\\.0000\n"
        "UT +Sun alt +az\n    partial begins +2024-04-08T17:23:[^\n]* \\+60\\.[0-9]° +145\\.[0-9]°\n"
        "    total begins +[^\n]*\n    maximum +[^\n]*\n    total ends +[^\n]*\n    partial ends +[^\n]*\n$")
expect_contact("partial begins +" 62598)
expect_contact("total begins +" 67241)
expect_contact("maximum +" 67359)
expect_contact("total ends +" 67477)
expect_contact("partial ends +" 72162)
# With --tz the contacts gain local times.
expect_eclipses(ARGS --site 32.7767,-96.797 --tz -5 eclipses 2024-04-01 2024-04-10 STATUS 0
  MATCH "Sun alt +az +local \\(UT-5 h\\)\n" "total begins +2024-04-08T18:40:[^\n]*  2024-04-08 13:41\n")

# Albuquerque, 2023-10-14: annular, as JSON. DE405: 15:13:14.6, 16:34:35.2,
# 16:39:20.4, 18:09:27.7.
expect_eclipses(ARGS --json --site 35.0844,-106.6504,1500 eclipses 2023-10-01 2023-10-20 STATUS 0
  MATCH "^{\"event\":\"solar eclipse\",\"kind\":\"annular\",[^\n]*,\"local_kind\":\"annular\",\"visibility\":\"visible\",\"local_magnitude\":0\\.97[01][0-9],\"obscuration\":0\\.89[0-9]+,\"c1\":\"2023-10-14T[^\n]*\"c1_altitude\":[0-9.]+,\"c1_azimuth\":[0-9.]+,\"c2\":"
        "\"c4_azimuth\":[0-9.]+}\n$")
expect_contact("\"c1\":\"" 54795)
expect_contact("\"c2\":\"" 59675)
expect_contact("\"c3\":\"" 59960)
expect_contact("\"c4\":\"" 65368)

# Partial at sunset (Lisbon 2017), the Sun down throughout (Tokyo 2017), no
# eclipse (Lima 2024, in JSON with nulls).
expect_eclipses(ARGS --site 38.7223,-9.1393 eclipses 2017-08-20 2017-08-22 STATUS 0
  MATCH "partial here, magnitude 0\\.30[0-9]+, obscuration 0\\.19[0-9]+; partly visible: the Sun rises or sets during it\n"
        "maximum +2017-08-21T19:2[^\n]* -1\\.[0-9]°")
expect_eclipses(ARGS --site 35.6762,139.6503 eclipses 2017-08-20 2017-08-22 STATUS 0
  MATCH "total +1\\.03[0-9]+\n    not visible: the Sun is below the horizon throughout\n$")
expect_eclipses(ARGS --json --site -12.0464,-77.0428 eclipses 2024-04-01 2024-04-10 STATUS 0
  MATCH "\"local_kind\":\"none\",\"visibility\":\"no eclipse\",\"local_magnitude\":null,\"obscuration\":null,\"c1\":null,")

# Lunar eclipse of 2022-11-08 (total): contacts with the Moon's place at
# Tokyo (evening), none at London (the Moon down throughout).
expect_eclipses(ARGS --site 35.6762,139.6503 eclipses 2022-11-01 2022-11-10 STATUS 0
  MATCH "lunar eclipse  total +1\\.35[0-9]+\n    visible throughout\n +UT +Moon alt +az\n    penumbral begins +2022-11-08T08:0[0-9]:[^\n]* \\+[0-9.]+°"
        "    partial begins [^\n]*\n    total begins [^\n]*\n    greatest [^\n]*\n    total ends [^\n]*\n    partial ends [^\n]*\n    penumbral ends [^\n]*\n$")
expect_eclipses(ARGS --json --site 51.5074,-0.1278 eclipses 2022-11-01 2022-11-10 STATUS 0
  MATCH "\"visibility\":\"not visible\",\"p1\":\"2022-11-08T08:0[^\n]*\"greatest_altitude\":-[0-9.]+")

# With --tz each JSON contact gains its local time with the offset; a contact
# that does not happen, a null.
expect_eclipses(ARGS --json --site 32.7767,-96.797 --tz America/Chicago eclipses 2024-04-01 2024-04-10 STATUS 0
  MATCH "\"local\":\"2024-04-08T13:17:[0-9]+-05:00\"" "\"c2\":\"2024-04-08T18:40:[0-9.]+Z\",\"c2_local\":\"2024-04-08T13:40:[0-9]+-05:00\",\"c2_altitude\":")
expect_eclipses(ARGS --json --site 35.0844,-106.6504,1500 --tz America/Denver eclipses 2023-10-14 2023-10-15 STATUS 0
  MATCH "\"c1_local\":\"2023-10-14T09:13:[0-9]+-06:00\"")
expect_eclipses(ARGS --json --site -12.0464,-77.0428 --tz America/Lima eclipses 2024-04-01 2024-04-10 STATUS 0
  MATCH "\"c1\":null,\"c1_local\":null,")

# Without --site: nothing of a site.
expect_eclipses(ARGS --json eclipses 2024-04-01 2024-04-10 STATUS 0
  MATCH "^{\"event\":\"solar eclipse\",\"kind\":\"total\",\"magnitude\":[0-9.]+,\"ut\":[^,]+,\"tt\":[^,]+,\"jde\":[0-9.]+}\n$"
  ABSENT "local_kind")
expect_eclipses(ARGS eclipses 2024-04-01 2024-04-10 STATUS 0 ABSENT "here" "Seen from")

# Usage errors and a missing terms folder (only needed with --site).
expect_eclipses(ARGS --site 91,0 eclipses 2024-04-01 2024-04-10 STATUS 2 ERR "--site '91,0'")
expect_eclipses(ARGS --site 30,-97 eclipses 2024-04-01 STATUS 2 ERR "eclipses: expects 2 arguments, got 1")
expect_eclipses(ARGS --site 30,-97 eclipses 2024-04-10 2024-04-01 STATUS 2 ERR "not after FROM")
expect_eclipses(ARGS --terms ${WORK}/no-terms --site 30,-97 eclipses 2024-04-01 2024-04-10 STATUS 1 ERR "planetary terms")
expect_eclipses(ARGS --terms ${WORK}/no-terms eclipses 2024-04-01 2024-04-10 STATUS 0 MATCH "solar eclipse  total")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
