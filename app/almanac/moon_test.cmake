# End-to-end tests of almanac moon: the phase names over the lunation of
# 2024 January, the numbers against JPL DE405, the next phases against the
# published instants, the site's altitude, azimuth and next moonrise and
# moonset, the table, and the errors. Run by ctest with -DALMANAC=<program>
# -DTERMS=<folder of the planetary terms> -DWORK=<scratch folder>.

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Runs almanac with ARGS; checks the exit STATUS, that stdout holds each OUT
# text and stderr each ERR text. Leaves stdout in out.
function(run_almanac)
  cmake_parse_arguments(E "" "STATUS" "ARGS;OUT;ERR" ${ARGN})
  execute_process(COMMAND ${ALMANAC} --terms ${TERMS} ${E_ARGS} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(out "${out}" PARENT_SCOPE)
  if(NOT status EQUAL E_STATUS)
    fail("almanac ${E_ARGS}: status ${status}, expected ${E_STATUS}\n${out}${err}")
    return()
  endif()
  foreach(text IN LISTS E_OUT)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      fail("almanac ${E_ARGS}: no '${text}' in\n${out}")
    endif()
  endforeach()
  foreach(text IN LISTS E_ERR)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      fail("almanac ${E_ARGS}: no '${text}' in\n${err}")
    endif()
  endforeach()
  if(NOT E_STATUS EQUAL 0 AND NOT err MATCHES "^[^\n]+\n$")
    fail("almanac ${E_ARGS}: the error is not one line:\n${err}")
  endif()
endfunction()

# A decimal with at most four decimals as a whole number of ten-thousandths.
function(ten_thousandths text result)
  if(NOT text MATCHES "^(-?)([0-9]+)\\.?([0-9]*)$")
    fail("not a decimal: '${text}'")
    set(${result} 0 PARENT_SCOPE)
    return()
  endif()
  set(frac "${CMAKE_MATCH_3}0000")
  string(SUBSTRING "${frac}" 0 4 frac)
  math(EXPR value "${CMAKE_MATCH_1}(${CMAKE_MATCH_2} * 10000 + 1${frac} - 10000)")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

# The number under key in the JSON line json lies within tol of want.
function(expect_near json key want tol)
  if(NOT json MATCHES "\"${key}\":(-?[0-9.]+)")
    fail("no number \"${key}\" in ${json}")
    return()
  endif()
  set(got "${CMAKE_MATCH_1}")
  ten_thousandths("${got}" g)
  ten_thousandths("${want}" w)
  ten_thousandths("${tol}" t)
  math(EXPR diff "${g} - ${w}")
  if(diff GREATER t OR diff LESS -${t})
    fail("\"${key}\": ${got}, expected ${want} within ${tol}\n${json}")
  endif()
endfunction()

# The instant under key in the JSON line json (or, with key a label, the first
# UT instant on the table line holding it) lies within tol seconds of want
# (YYYY-MM-DDTHH:MM[:SS], the same day).
function(expect_instant text key want tol)
  if(text MATCHES "\"${key}\":\"([0-9-]+)T([0-9][0-9]):([0-9][0-9]):([0-9][0-9])[.0-9]*Z\"")
  elseif(text MATCHES "${key} +([0-9-]+)T([0-9][0-9]):([0-9][0-9]):([0-9][0-9])[.0-9]*Z")
  else()
    fail("no instant '${key}' in\n${text}")
    return()
  endif()
  set(day "${CMAKE_MATCH_1}")
  math(EXPR got "${CMAKE_MATCH_2} * 3600 + ${CMAKE_MATCH_3} * 60 + ${CMAKE_MATCH_4}")
  if(NOT want MATCHES "([0-9-]+)T([0-9][0-9]):([0-9][0-9]):?([0-9]*)")
    message(FATAL_ERROR "bad expected instant ${want}")
  endif()
  set(want_s "${CMAKE_MATCH_4}")
  if(want_s STREQUAL "")
    set(want_s 0)
  endif()
  math(EXPR diff "${got} - (${CMAKE_MATCH_2} * 3600 + ${CMAKE_MATCH_3} * 60 + ${want_s})")
  if(NOT day STREQUAL CMAKE_MATCH_1 OR diff GREATER tol OR diff LESS -${tol})
    fail("'${key}': ${day} ${got} s, expected ${want} within ${tol} s\n${text}")
  endif()
endfunction()

# --- One lunation, 2024 January: new moon 11 11:57, first quarter 18 03:53,
# full moon 25 17:54, last quarter February 2 23:18, new moon February 9
# 22:59 (UT, as published). A principal phase names the 12 hours either side
# of its instant: 2024-01-18T15:40 is 11 h 47 min after the first quarter,
# 16:00 is 12 h 7 min after. Elongation (degrees), illuminated fraction and
# distance (km) from JPL DE405 by tools/make_moon_reference.py: the Sun's
# place with light time and aberration, the Moon's geometric; the lunar
# series agree within 0.002 degree, 0.0001 and 3 km.
foreach(case
    "2024-01-11T12:00;new moon;4.9987;0.0019;365198.0"
    "2024-01-14T00:00;waxing crescent;34.7560;0.0896;362499.7"
    "2024-01-18T15:40;first quarter;96.2143;0.5553;376688.0"
    "2024-01-18T16:00;waxing gibbous;96.3890;0.5569;376745.3"
    "2024-01-21T00:00;waxing gibbous;124.9672;0.7874;386120.9"
    "2024-01-25T18:00;full moon;175.1991;0.9983;401004.4"
    "2024-01-29T00:00;waning gibbous;144.2136;0.9061;405724.1"
    "2024-02-02T23:00;last quarter;90.1418;0.5026;394499.2"
    "2024-02-06T00:00;waning crescent;53.8094;0.2056;376570.2")
  list(GET case 0 time)
  list(GET case 1 phase)
  run_almanac(ARGS --json moon ${time} STATUS 0 OUT "\"ut\":\"${time}:00.0Z\"" "\"phase\":\"${phase}\"")
  list(GET case 2 elongation)
  list(GET case 3 illuminated)
  list(GET case 4 distance)
  expect_near("${out}" elongation_deg ${elongation} 0.005)
  expect_near("${out}" illuminated ${illuminated} 0.0002)
  expect_near("${out}" distance_km ${distance} 5)
endforeach()

# The textbook example of 1992 April 12.0 TT (--delta-t 0 makes UT that TT):
# elongation 110.7929°, illuminated fraction 0.6786, distance 368409.7 km.
run_almanac(ARGS --json --delta-t 0 moon 1992-04-12 STATUS 0 OUT "\"phase\":\"waxing gibbous\"")
expect_near("${out}" elongation_deg 110.7929 0.0005)
expect_near("${out}" illuminated 0.6786 0.0002)
expect_near("${out}" distance_km 368409.7 0.5)

# Age and the next four principal phases, one of each, after the instant.
run_almanac(ARGS --json moon 2024-01-14T00:00 STATUS 0 OUT "\"previous_new_moon\":\"2024-01-11T11:5")
expect_near("${out}" age_days 2.5019 0.0015)
expect_near("${out}" diameter_arcsec 1977 3)  # 2 x 1737.4 km at 362500 km
expect_instant("${out}" next_first_quarter "2024-01-18T03:53" 90)
expect_instant("${out}" next_full_moon "2024-01-25T17:54" 90)
expect_instant("${out}" next_last_quarter "2024-02-02T23:18" 90)
expect_instant("${out}" next_new_moon "2024-02-09T22:59" 90)
# Just after a first quarter the next one is a lunation later (2024-02-16 15:01).
run_almanac(ARGS --json moon 2024-01-18T04:00 STATUS 0 OUT "\"phase\":\"first quarter\"")
expect_instant("${out}" next_first_quarter "2024-02-16T15:01" 90)

# --- At a site: topocentric altitude and azimuth (no refraction) and the next
# moonrise and moonset, against DE405 with the IAU 2006/2000A Earth rotation
# (tools/make_moon_reference.py); Buenos Aires sees the Moon rise after the
# instant, Oslo set first.
run_almanac(ARGS --json --site -34.6037,-58.3816,25 moon 2024-01-18T15:40 STATUS 0)
expect_near("${out}" alt_deg -14.8921 0.005)
expect_near("${out}" az_deg 82.2820 0.005)
expect_instant("${out}" rise "2024-01-18T16:53:31" 3)
expect_instant("${out}" set "2024-01-19T03:44:20" 3)
run_almanac(ARGS --json --site 59.91,10.75 moon 2024-01-18T16:00 STATUS 0)
expect_near("${out}" alt_deg 40.4528 0.005)
expect_near("${out}" az_deg 149.2212 0.005)
expect_instant("${out}" set "2024-01-19T01:54:55" 3)
expect_instant("${out}" rise "2024-01-19T09:52:11" 3)
# Near the pole the Moon stays down for days: the next rise is days ahead.
run_almanac(ARGS --json --site 89.9,0 moon 2024-01-11 STATUS 0 OUT "\"rise\":\"2024-01-16T")

# --- The table: one block a TIME, the site as people write it, local times.
run_almanac(ARGS --site -34.6037,-58.3816 --tz -3 moon 2024-01-18T15:40 2024-02-06 STATUS 0
  OUT "# Times UT" "site 34.6037°S 58.3816°W" "# The Moon at 2024-01-18T15:40:00.0Z"
      "Phase               first quarter" "Illuminated         55.5% of the disk"
      "Next moonrise       2024-01-18T16:53:3" "(local 2024-01-18 13:54)"
      "Phase               waning crescent" "Azimuth ")
expect_instant("${out}" "Next phases         full moon    " "2024-01-25T17:54" 90)
# The next moonset and moonrise in time order (Oslo: the set first).
run_almanac(ARGS --site 59.91,10.75 moon 2024-01-18T16:00 STATUS 0
  OUT "Next moonset        2024-01-19T01:54:5" "Next moonrise       2024-01-19T09:52:1")
if(NOT out MATCHES "\nNext moonset [^\n]*\nNext moonrise ")
  fail("the moonset that comes first is not on top:\n${out}")
endif()
run_almanac(ARGS moon 2024-01-14 STATUS 0 OUT "Age                 2.50 days" "Apparent diameter   33.0'")
if(out MATCHES "Altitude|moonrise")
  fail("almanac moon without --site shows the horizon:\n${out}")
endif()

# --- With --tz the JSON keeps UT and adds "local": every instant in local
# time with its own offset. New York, the day before summer time begins: the
# new moon of 2024-03-10 09:00 UT falls after the change, at 05:00 EDT.
run_almanac(ARGS --json --tz America/New_York moon 2024-03-09T12:00 STATUS 0
  OUT "\"ut\":\"2024-03-09T12:00:00.0Z\"" "\"local\":{\"time\":\"2024-03-09T07:00:00-05:00\""
      "\"previous_new_moon\":\"2024-02-09T17:5")
if(NOT out MATCHES "\"next_new_moon\":\"2024-03-10T09:0[01]:[0-9.]+Z\"[^\n]*\"next_new_moon\":\"2024-03-10T05:0[01]:[0-9]+-04:00\"")
  fail("the new moon after the change of offset is not in UT and in EDT:\n${out}")
endif()

# --- TIME lists from a file; errors.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/times.txt "2024-01-25T18:00\n2024-02-30\n")
run_almanac(ARGS --json --input-file ${WORK}/times.txt moon STATUS 1
  OUT "\"phase\":\"full moon\"" ERR "times.txt:2: TIME '2024-02-30': not a calendar date")
run_almanac(ARGS --help STATUS 0 OUT "moon TIME..." "hours centred on their instant")
run_almanac(ARGS moon STATUS 2 ERR "moon: expects at least one TIME")
run_almanac(ARGS moon 2024-01-14 3001-01-01 STATUS 2 ERR "TIME '3001-01-01': year outside the served years")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
