# End-to-end tests of almanac: each command's table and JSON on a small case
# against published values, and its errors. Run by ctest with -DALMANAC=<program>
# -DTERMS=<folder of the planetary terms> -DWORK=<scratch folder>.

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Runs almanac with ARGS; checks the exit STATUS, that stdout holds each OUT
# text (plain) and matches each MATCH regular expression, and that stderr
# holds each ERR text. An expected failure must print exactly one line.
function(expect_run)
  cmake_parse_arguments(E "" "STATUS" "ARGS;OUT;MATCH;ERR" ${ARGN})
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
  foreach(re IN LISTS E_MATCH)
    if(NOT out MATCHES "${re}")
      fail("almanac ${E_ARGS}: nothing matches '${re}' in\n${out}")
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

# A decimal text with at most three decimals as an integer count of thousandths.
function(thousandths text result)
  if(NOT text MATCHES "^(-?)([0-9]+)\\.?([0-9]*)$")
    message(FATAL_ERROR "not a decimal: ${text}")
  endif()
  set(sign "${CMAKE_MATCH_1}")
  set(frac "${CMAKE_MATCH_3}000")
  string(SUBSTRING "${frac}" 0 3 frac)
  math(EXPR value "${sign}(${CMAKE_MATCH_2} * 1000 + 1${frac} - 1000)")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

# The first UT instant (YYYY-MM-DDTHH:MM:SS) on the line of out holding label
# lies within tol seconds of expected (YYYY-MM-DDTHH:MM[:SS], same day).
function(expect_instant out label expected tol)
  string(REGEX MATCH "[^\n]*${label}[^\n]*" line "${out}")
  string(REGEX MATCH "([0-9-]+)T([0-9][0-9]):([0-9][0-9]):([0-9][0-9])[.0-9]*Z" found "${line}")
  if(NOT found)
    fail("no '${label}' line with an instant in\n${out}")
    return()
  endif()
  set(day "${CMAKE_MATCH_1}")
  math(EXPR got "${CMAKE_MATCH_2} * 3600 + ${CMAKE_MATCH_3} * 60 + ${CMAKE_MATCH_4}")
  string(REGEX MATCH "([0-9-]+)T([0-9][0-9]):([0-9][0-9]):?([0-9]*)" ignored "${expected}")
  set(want_s "${CMAKE_MATCH_4}")
  if(want_s STREQUAL "")
    set(want_s 0)
  endif()
  math(EXPR want "${CMAKE_MATCH_2} * 3600 + ${CMAKE_MATCH_3} * 60 + ${want_s}")
  math(EXPR diff "${got} - ${want}")
  if(diff LESS 0)
    math(EXPR diff "-${diff}")
  endif()
  if(NOT day STREQUAL CMAKE_MATCH_1 OR diff GREATER tol)
    fail("${label}: ${found}, expected ${expected} within ${tol} s\n${line}")
  endif()
endfunction()

# --- position: the Sun on 1992 October 13.0 TT (apparent RA 13h13m30.749s,
# Dec -7°47'01.74"); the Moon on 1992 April 12.0 TT (RA 134.688470°,
# Dec 13.768368°, 368409.7 km). --delta-t 0 makes UT the published TT.
expect_run(ARGS --delta-t 0 position sun 1992-10-13 STATUS 0
  OUT "# Times UT" "13h13m30.75s" "-7°47'01.7\"" "0.99760852")
expect_run(ARGS --delta-t 0 --json position moon 1992-04-12T00:00Z STATUS 0
  OUT "\"body\":\"moon\"" "\"ut\":\"1992-04-12T00:00:00.0Z\"" "\"tt\":\"1992-04-12T00:00:00.0TT\""
      "\"distance_km\":368409.7"
  MATCH "\"ra_deg\":134\\.68847" "\"dec_deg\":13\\.76836")
# With a site: topocentric altitude and azimuth. Saturn 2024: magnitude about +1.1.
expect_run(ARGS --site 51.4779,-0.0015,46 --json position saturn 2024-04-08 STATUS 0
  MATCH "\"alt_deg\":-?[0-9.]+,\"az_deg\":[0-9.]+" "\"magnitude\":1\\.[0-2]" "\"elongation_deg\":34\\.")
expect_run(ARGS position earth 2024-01-01 STATUS 2 ERR "BODY 'earth': not a body")
expect_run(ARGS position pluto 2024-01-01 1880-01-01 STATUS 2 ERR "Pluto's series serve 1885-2099 only")
expect_run(ARGS position pluto 1884-01-02 STATUS 2 ERR "Pluto's series serve 1885-2099 only")
expect_run(ARGS position pluto 1884-12-31T23:59 STATUS 2 ERR "Pluto's series serve 1885-2099 only")
expect_run(ARGS position pluto 1885-01-01 2099-12-31T23:59 STATUS 0 OUT "1885-01-01T00:00:00.0Z")
expect_run(ARGS position pluto 2100-01-01 STATUS 2 ERR "Pluto's series serve 1885-2099 only")

# Saturn's magnitude with its rings, printed to 0.01, against magnitudes
# computed independently: JPL DE405 positions (light-time corrected), the IAU
# pole of Saturn and the same photometric law (V(1,0) -8.88, 0.044 per degree
# of the angle between the Saturnicentric longitudes of the Sun and the Earth,
# -2.60 sin|B| + 1.25 sin^2 B). Southern and northern ring tilts B; that angle
# near 0 degrees, and where the two longitudes straddle 0 (a raw difference
# near 360 degrees: 2024-06-21 and 1995-05-01).
foreach(case "2000-01-01;0.137" "2003-12-31;-0.456" "2005-06-01;0.240" "2026-09-01;0.455"
             "2017-06-15;0.003" "2019-07-09;0.053" "2020-01-05;0.534" "2024-06-21T03:00;1.071"
             "1995-05-01;1.241")
  list(GET case 0 date)
  list(GET case 1 expected)
  expect_run(ARGS --json position saturn ${date} STATUS 0)
  if(NOT out MATCHES "\"magnitude\":(-?[0-9]+\\.[0-9]+)")
    fail("Saturn ${date}: no magnitude in ${out}")
    continue()
  endif()
  thousandths("${CMAKE_MATCH_1}" got)
  thousandths("${expected}" want)
  math(EXPR diff "${got} - ${want}")
  if(diff GREATER 10 OR diff LESS -10)  # the printed 0.01 and its rounding
    fail("Saturn ${date}: magnitude ${CMAKE_MATCH_1}, expected ${expected} within 0.01")
  endif()
endforeach()

# --- phases: USNO, 2024 April: last quarter 2 03:15, new moon 8 18:21, first
# quarter 15 19:13, full moon 23 23:49 (UT, to the minute).
expect_run(ARGS phases 2024-04-01 2024-05-01 STATUS 0 OUT "# Times UT")
expect_instant("${out}" "last quarter" "2024-04-02T03:15" 90)
expect_instant("${out}" "new moon" "2024-04-08T18:21" 90)
expect_instant("${out}" "first quarter" "2024-04-15T19:13" 90)
expect_instant("${out}" "full moon" "2024-04-23T23:49" 90)
# The listing starts at the first phase at or after FROM: the new moon of the
# same day, not the following first quarter; TO is excluded.
expect_run(ARGS --json phases 2024-04-08T18:00 2024-04-15T19:00 STATUS 0
  MATCH "^{\"event\":\"new moon\",\"ut\":\"2024-04-08T18:2[0-9:.]+Z\",\"tt\":\"2024-04-08T18:2[0-9:.]+TT\",\"jde\":2460409\\.[0-9]+}\n$")
expect_run(ARGS phases 2024-05-01 2024-04-01 STATUS 2 ERR "TO '2024-04-01': not after FROM")

# --- seasons: USNO, 2024: equinox March 20 03:06, solstice June 20 20:51,
# equinox September 22 12:44, solstice December 21 09:20 (UT).
expect_run(ARGS --json seasons 2024 STATUS 0 OUT "\"event\":\"march equinox\"" "\"event\":\"december solstice\"")
expect_instant("${out}" "march equinox" "2024-03-20T03:06" 90)
expect_instant("${out}" "june solstice" "2024-06-20T20:51" 90)
expect_instant("${out}" "september equinox" "2024-09-22T12:44" 90)
expect_instant("${out}" "december solstice" "2024-12-21T09:20" 90)
expect_run(ARGS --tz 1 seasons 2024 2025 STATUS 0 OUT "local (UT+1 h)" "2024-03-20 04:0" "2025-12-21")
expect_run(ARGS seasons 2024x STATUS 2 ERR "FROM_YEAR '2024x': not a year number")

# --- eclipses: greatest eclipse (UT) and kind as published: 2017 Aug 21
# 18:25:31 total; 2023 Oct 14 17:59:32 annular; 2024 Apr 8 18:17:20 total
# (solar); 2022 Nov 8 10:59:11 total, umbral magnitude 1.359 (lunar).
expect_run(ARGS --json eclipses 2017-01-01 2025-01-01 STATUS 0
  MATCH "\"event\":\"solar eclipse\",\"kind\":\"total\",[^\n]*\"ut\":\"2017-08-21"
        "\"event\":\"solar eclipse\",\"kind\":\"annular\",[^\n]*\"ut\":\"2023-10-14"
        "\"event\":\"solar eclipse\",\"kind\":\"total\",[^\n]*\"ut\":\"2024-04-08"
        "\"event\":\"lunar eclipse\",\"kind\":\"total\",\"magnitude\":1\\.359[^\n]*\"ut\":\"2022-11-08"
        "\"kind\":\"hybrid\"[^\n]*\"ut\":\"2023-04-20")
expect_instant("${out}" "2017-08-21" "2017-08-21T18:25:31" 60)
expect_instant("${out}" "2023-10-14" "2023-10-14T17:59:32" 60)
expect_instant("${out}" "2024-04-08" "2024-04-08T18:17:20" 60)
expect_instant("${out}" "2022-11-08" "2022-11-08T10:59:11" 60)
# Magnitudes of central eclipses (the Moon's apparent diameter over the Sun's
# at greatest eclipse), published 1.0306, 0.9520 and 1.0566; found about 0.0008
# larger, within 0.002.
expect_run(ARGS eclipses 2017-08-01 2024-05-01 STATUS 0
  MATCH "2017-08-21T[^\n]*solar eclipse  total +1\\.03[0-2]" "2023-10-14T[^\n]*solar eclipse  annular +0\\.95[1-3]"
        "2024-04-08T[^\n]*solar eclipse  total +1\\.05[5-8]")
expect_run(ARGS eclipses 2024-04-01 STATUS 2 ERR "eclipses: expects 2 arguments, got 1")

# --- rise-set: USNO for Washington, D.C. (W77°02', N38°54'), 2002 March 20,
# EST: sunrise 6:12, transit 12:16, sunset 18:21.
expect_run(ARGS --site 38.9,-77.0333 --tz -5 rise-set sun 2002-03-20 STATUS 0
  MATCH "2002-03-20   06:1[123]  12:1[567]    18:2[012]")
# Venus at Boston (W71°05', N42°20'), 1988 March 20: rising 12h25m, transit
# 19h41m, setting 2h55m UT (a worked almanac example).
expect_run(ARGS --site 42.3333,-71.0833 --json rise-set venus 1988-03-20 STATUS 0
  MATCH "\"date\":\"1988-03-20\",\"rise\":\"1988-03-20T12:2[456]"
        "\"transit\":\"1988-03-20T19:4[012]" "\"set\":\"1988-03-20T02:5[456]")
# The Moon skips a setting in April 2024 at London: that day's set is null.
expect_run(ARGS --site 51.5,0 --json rise-set moon 2024-04-12 STATUS 0 OUT "\"set\":null")
# At Apia the Moon transits just after 0h UT, one a day (JPL DE405: 00:08:45,
# 01:09:13 UT); every row carries its state.
expect_run(ARGS --site -13.83,-171.76 --json rise-set moon 2024-01-12 2024-01-14 STATUS 0
  MATCH "\"date\":\"2024-01-12\"[^\n]*\"transit\":\"2024-01-12T00:08:4[4-6][^\n]*\"state\":null}"
        "\"date\":\"2024-01-13\"[^\n]*\"transit\":\"2024-01-13T01:09:1[2-4]")
# With --tz an event belongs to the local day of its local time: Washington's
# sunset of 2024-08-17 at 23:59:26 UT (DE405), 18:59 local.
expect_run(ARGS --site 38.89,-77.04 --tz -5 --json rise-set sun 2024-08-17 STATUS 0
  MATCH "\"set\":\"2024-08-17T23:59:2[5-7]")
# Midnight Sun and polar night at 70°N: a transit, no rising or setting, and the state.
expect_run(ARGS --site 70,25 rise-set sun 2024-06-20 STATUS 0
  MATCH "2024-06-20   --:--  10:2[12]    --:--  up all day")
expect_run(ARGS --site 70,25 --json rise-set sun 2024-12-20 STATUS 0
  OUT "\"rise\":null,\"transit\":\"2024-12-20T10:17" "\"set\":null,\"state\":\"down all day\"}")
expect_run(ARGS rise-set sun 2024-04-08 STATUS 2 ERR "rise-set: needs --site")
# The site as people write it: hemispheres by letter, longitudes past 180°E
# as west, a value that prints as zero without a southern or western letter.
foreach(case "-34.6037,-58.3816;34.6037°S 58.3816°W" "51.5,0;51.5000°N 0.0000°E"
             "10,200;10.0000°N 160.0000°W" "-0.00001,-0.00001;0.0000°N 0.0000°E")
  list(GET case 0 site)
  list(GET case 1 text)
  expect_run(ARGS --site ${site} rise-set sun 2024-06-20 STATUS 0 OUT "# sun at ${text}; times UT")
endforeach()

# The value of key (an ISO instant in UT) on the JSON line of date lies within
# tol seconds of expected.
function(expect_key out date key expected tol)
  string(REGEX MATCH "[^\n]*\"date\":\"${date}\"[^\n]*" line "${out}")
  string(REGEX MATCH "\"${key}\":\"[^\"]*\"" pair "${line}")
  if(NOT pair)
    fail("${date}: no ${key} instant in\n${line}")
    return()
  endif()
  expect_instant("${pair}" "${key}" "${expected}" ${tol})
endfunction()

# --- local days across daylight saving: the Sun's rising and setting (UT) by
# the same search on ERFA's apparent Sun (eraEpv00, aberration, IAU 2006/2000A).
# New York, 2024-03-10 (23 hours): 11:14:53.5 and 22:57:56.5; 2024-11-03 (25
# hours): 11:29:20.1 and 21:49:19.0. Sydney, 2024-04-07 (25 hours): 2024-04-06
# 20:11:49.8 and 07:42:11.5; 2024-10-06 (23 hours): 2024-10-05 19:25:24.7 and
# 08:01:38.1. Each row is one local date, its times in that day's offset.
set(new_york --site 40.7128,-74.006 --tz America/New_York)
set(sydney --site -33.8688,151.2093 --tz Australia/Sydney)
expect_run(ARGS ${new_york} --json rise-set sun 2024-03-09 2024-03-12 STATUS 0
  MATCH "\"date\":\"2024-03-09\"[^\n]*\"rise\":\"2024-03-09T06:[0-9:]+-05:00\"[^\n]*\n[^\n]*\"date\":\"2024-03-10\"[^\n]*\n[^\n]*\"date\":\"2024-03-11\"[^\n]*\n$"
        "\"local\":{\"rise\":\"2024-03-10T07:14:5[345]-04:00\",\"transit\":\"2024-03-10T13:06:0[0-9]-04:00\",\"set\":\"2024-03-10T18:57:5[678]-04:00\"}")
expect_key("${out}" 2024-03-10 rise 2024-03-10T11:14:53 2)
expect_key("${out}" 2024-03-10 set 2024-03-10T22:57:57 2)
expect_run(ARGS ${new_york} --json rise-set sun 2024-11-03 STATUS 0
  MATCH "\"local\":{\"rise\":\"2024-11-03T06:29:[12][0-9]-05:00\"")
expect_key("${out}" 2024-11-03 rise 2024-11-03T11:29:20 2)
expect_key("${out}" 2024-11-03 set 2024-11-03T21:49:19 2)
expect_run(ARGS ${new_york} rise-set sun 2024-11-02 2024-11-05 STATUS 0
  OUT "# Times UT; local time America/New_York"
  MATCH "\n2024-11-02   07:2[78] EDT  12:4[01] EDT  17:5[01] EDT\n2024-11-03   06:29 EST  11:40 EST  16:49 EST\n2024-11-04   06:3[01] EST")
expect_run(ARGS ${sydney} --json rise-set sun 2024-04-06 2024-04-08 STATUS 0
  MATCH "\"date\":\"2024-04-06\"[^\n]*[+]11:00\"}}\n[^\n]*\"date\":\"2024-04-07\"[^\n]*\"set\":\"2024-04-07T17:42:1[012][+]10:00\"}}\n$")
expect_key("${out}" 2024-04-07 rise 2024-04-06T20:11:50 2)
expect_key("${out}" 2024-04-07 set 2024-04-07T07:42:11 2)
expect_run(ARGS ${sydney} rise-set sun 2024-10-05 2024-10-07 STATUS 0
  MATCH "\n2024-10-05   05:2[78] AEST  [^\n]*\n2024-10-06   06:25 AEDT  12:4[34] AEDT  19:02 AEDT\n$")
# Samoa skipped 2011-12-30: its rows go from the 29th to the 31st.
expect_run(ARGS --site -13.83,-171.76 --tz Pacific/Apia rise-set sun 2011-12-29 2012-01-01 STATUS 0
  MATCH "\n2011-12-29   [^\n]* -10\n2011-12-31   [^\n]* \\+14\n$")
expect_run(ARGS --site -13.83,-171.76 --tz Pacific/Apia twilight 2011-12-30 STATUS 2
  ERR "FROM '2011-12-30': no such local day in time zone 'Pacific/Apia'")
expect_run(ARGS ${sydney} --json rise-set sun 2024-10-06 STATUS 0)
expect_key("${out}" 2024-10-06 rise 2024-10-05T19:25:25 2)
expect_key("${out}" 2024-10-06 set 2024-10-06T08:01:38 2)

# --- twilight: the instants (UT) at which ERFA's apparent Sun (as above)
# crosses -6, -12 and -18 degrees. Oslo, 2024-04-02 (CEST): astronomical
# 01:58:27.6 and 20:45:46.1, nautical 03:01:33.1 and 19:41:34.0, civil
# 03:55:18.0 and 18:47:18.1.
set(oslo --site 59.9139,10.7522 --tz Europe/Oslo)
set(tromso --site 69.6492,18.9553 --tz Europe/Oslo)
expect_run(ARGS ${oslo} twilight 2024-04-02 STATUS 0
  OUT "# Times UT; local time Europe/Oslo" "2024-04-02   03:58 CEST  05:02 CEST  05:55 CEST  20:47 CEST  21:42 CEST  22:46 CEST\n")
expect_run(ARGS ${oslo} --json twilight 2024-03-30 2024-04-03 STATUS 0
  MATCH "^{\"date\":\"2024-03-30\",\"civil_begin\":\"2024-03-30T04:[0-9:.]+Z\",\"civil_end\":\"[^\"]+\",\"nautical_begin\":\"[^\"]+\",\"nautical_end\":\"[^\"]+\",\"astronomical_begin\":\"[^\"]+\",\"astronomical_end\":\"[^\"]+\",\"state\":null,\"local\":{\"civil_begin\":\"2024-03-30T05:0[45]:[0-9][0-9][+]01:00\""
        "\"date\":\"2024-03-31\",\"civil_begin\":\"[^\"]+\"[^\n]*\"local\":{\"civil_begin\":\"2024-03-31T06:0[0-9]:[0-9][0-9][+]02:00\""
        "\"date\":\"2024-04-02\"[^\n]*\"civil_end\":\"2024-04-02T20:47:1[789][+]02:00\"")
expect_key("${out}" 2024-04-02 astronomical_begin 2024-04-02T01:58:28 2)
expect_key("${out}" 2024-04-02 nautical_begin 2024-04-02T03:01:33 2)
expect_key("${out}" 2024-04-02 civil_begin 2024-04-02T03:55:18 2)
expect_key("${out}" 2024-04-02 civil_end 2024-04-02T18:47:18 2)
expect_key("${out}" 2024-04-02 nautical_end 2024-04-02T19:41:34 2)
expect_key("${out}" 2024-04-02 astronomical_end 2024-04-02T20:45:46 2)
# White nights: at Oslo on 2024-06-21 the Sun gets no lower than -6.7 degrees;
# the civil twilight of the 20th ends after local midnight, at 22:28:01.3 UT,
# and that of the 21st begins at 00:09:34.6 UT. At Tromso it stays above -6.
expect_run(ARGS ${oslo} --json twilight 2024-06-21 STATUS 0
  MATCH "\"nautical_begin\":null,\"nautical_end\":null,\"astronomical_begin\":null,\"astronomical_end\":null,\"state\":\"white night\"")
expect_key("${out}" 2024-06-21 civil_end 2024-06-20T22:28:01 2)
expect_key("${out}" 2024-06-21 civil_begin 2024-06-21T00:09:35 2)
expect_run(ARGS ${tromso} twilight 2024-06-21 STATUS 0
  OUT "2024-06-21   --:--     --:--     --:--     --:--     --:--     --:--     white night\n")
# Tromso at the December solstice: civil twilight 08:31:28.2 to 12:53:25.1 UT,
# nautical 06:46:56.3 to 14:37:56.9, astronomical 05:28:33.4 to 15:56:19.9.
expect_run(ARGS ${tromso} --json twilight 2024-12-21 STATUS 0 OUT "\"state\":null")
expect_key("${out}" 2024-12-21 civil_begin 2024-12-21T08:31:28 2)
expect_key("${out}" 2024-12-21 civil_end 2024-12-21T12:53:25 2)
expect_key("${out}" 2024-12-21 nautical_begin 2024-12-21T06:46:56 2)
expect_key("${out}" 2024-12-21 astronomical_end 2024-12-21T15:56:20 2)
# Polar night at Longyearbyen (78.22 N): the Sun stays below -6 degrees.
expect_run(ARGS --site 78.22,15.65 --json twilight 2024-12-21 STATUS 0
  MATCH "^{\"date\":\"2024-12-21\",\"civil_begin\":null,\"civil_end\":null,\"nautical_begin\":\"2024-12-21T[^\n]*\"state\":\"polar night\"}\n$")
# Without --tz: UT days, one row a date, no "local".
expect_run(ARGS --site 59.9139,10.7522 twilight 2024-01-01 2024-01-03 STATUS 0
  OUT "# Times UT\n" MATCH "\n2024-01-01   05:3[0-9]     [^\n]*\n2024-01-02   [^\n]*\n$")
# A southern site in the header as people write it.
expect_run(ARGS ${sydney} twilight 2024-06-21 STATUS 0 OUT "# Twilight at 33.8688°S 151.2093°E:")
expect_run(ARGS twilight 2024-04-02 STATUS 2 ERR "twilight: needs --site")
expect_run(ARGS ${oslo} twilight 2024-04-02 2024-04-01 STATUS 2 ERR "TO '2024-04-01': not after FROM '2024-04-02'")
expect_run(ARGS ${oslo} twilight 2024-04-02 2024-04-03 2024-04-04 STATUS 2 ERR "twilight: expects 1 to 2 arguments, got 3")
expect_run(ARGS ${oslo} twilight 1900-01-01 2024-01-01 STATUS 2 ERR "TO '2024-01-01': more than 36525 days after FROM")
expect_run(ARGS ${oslo} twilight 2024-02-30 STATUS 2 ERR "FROM '2024-02-30'")
expect_run(ARGS --site 59.9,10.7 --tz Nowhere/Town twilight 2024-04-02 STATUS 2
  ERR "almanac: --tz: time zone 'Nowhere/Town': unknown zone")

# --- phenomena: Venus 2024-2025: superior conjunction 2024 June 4 15h,
# greatest eastern elongation 2025 Jan 10 (47.2°), inferior conjunction 2025
# March 23 01h, greatest western elongation 2025 June 1 (45.9°), stationary
# 2025 March 2 and April 13; Mars stationary 2024 December 7 and 2025
# February 24, opposition 2025 January 16 02:38 UT on these places (JPL DE405
# with the same definitions, within a minute).
expect_run(ARGS phenomena venus 2024-01-01 2026-01-01 STATUS 0
  MATCH "2024-06-04T15:[^\n]*superior conjunction" "2025-01-10T[^\n]*greatest eastern elongation +47\\.[12]"
        "2025-03-23T01:[^\n]*inferior conjunction" "2025-06-01T[^\n]*greatest western elongation +45\\.[89]"
        "2025-03-02T[^\n]*retrograde station" "2025-04-13T[^\n]*direct station")
expect_run(ARGS --json phenomena mars 2024-06-01 2026-01-01 STATUS 0
  MATCH "^{\"event\":\"retrograde station\",\"body\":\"mars\",\"ut\":\"2024-12-0[67]"
        "\n{\"event\":\"opposition\",\"body\":\"mars\",\"ut\":\"2025-01-16T02:3[89]"
        "\n{\"event\":\"direct station\",\"body\":\"mars\",\"ut\":\"2025-02-2[34]")
expect_run(ARGS phenomena sun 2024-01-01 2025-01-01 STATUS 2 ERR "PLANET 'sun'")

# --- physical: the Sun on 1992 October 13.0 TT: P 26.27°, B0 5.99°,
# L0 238.63°; Saturn's rings on 1992 December 16.0 TT: B 16.442°, B' 14.679°,
# P 6.741°, ΔU 4.198°, axes 35.87" and 10.15".
expect_run(ARGS --delta-t 0 --json physical sun 1992-10-13 STATUS 0
  MATCH "\"P_deg\":26\\.2[67]" "\"B0_deg\":5\\.9[89]" "\"L0_deg\":238\\.6[34]" "\"carrington\":186[01]")
expect_run(ARGS --delta-t 0 physical saturn 1992-12-16 STATUS 0
  OUT "Quantity" "Value" "Sexagesimal"
  MATCH "\nLatitude of the Earth over the ring plane +16\\.44[12][0-9]° +\\+16°26'"
        "\nLatitude of the Sun over the ring plane +14\\.67[89]"
        "\nPosition angle of the rotation axis +6\\.74[01]"
        "\nLongitude of the Sun less that of the Earth +4\\.198"
        "\nMajor axis of the outer ring +35\\.87\"\n" "\nMinor axis of the outer ring +10\\.15\"\n")
# The Moon on 1992 April 12.0 TT: librations l -1.23°, b +4.20° (optical
# -1.206°, +4.194°), axis P 15.08°. Mars on 1992 November 9, 0h UT: DE +12.44°,
# DS -2.76°, central meridian 111.55°, P 347.64°, defect 1.06", diameter
# 10.75". Jupiter on 1992 December 16, 0h UT: DS -2.20°, DE -2.48°, P 24.80°,
# System II meridian 72.74° with the phase correction (0.43°) included.
expect_run(ARGS --delta-t 0 --json physical moon 1992-04-12 STATUS 0
  MATCH "\"l_deg\":-1\\.2[23]" "\"b_deg\":4\\.(19|20)" "\"l_optical_deg\":-1\\.20[56]"
        "\"b_optical_deg\":4\\.19[34]" "\"p_deg\":15\\.08")
expect_run(ARGS --json physical mars 1992-11-09 STATUS 0
  MATCH "\"ds_deg\":-2\\.7[56]" "\"de_deg\":12\\.4[34]" "\"omega_deg\":111\\.5[456]"
        "\"p_deg\":347\\.6[345]" "\"defect_arcsec\":1\\.06" "\"diameter_arcsec\":10\\.75")
expect_run(ARGS physical jupiter 1992-12-16 STATUS 0
  MATCH "\nDeclination of the Sun, planetocentric +-2\\.19[89]"
        "\nDeclination of the Earth, planetocentric +-2\\.48" "\nLongitude of the central meridian, system II +72\\.31"
        "\nCorrection for the phase +0\\.428" "\nPosition angle of the rotation axis +24\\.80")
# A plain number ends its line at its last digit: the Moon's illuminated
# fraction 0.6786 on 1992 April 12.0 TT, the Sun's rotation 1861.
expect_run(ARGS --delta-t 0 physical moon 1992-04-12 STATUS 0
  MATCH "\nPhase angle, Sun-Moon-Earth +69\\.0[67]" "\nIlluminated fraction of the disk +0\\.678[5-7]\n")
expect_run(ARGS --delta-t 0 physical sun 1992-10-13 STATUS 0 MATCH "\nCarrington rotation number +186[01]\n")
expect_run(ARGS physical venus 2024-04-08 STATUS 2 ERR "BODY 'venus': physical ephemeris only")

# --- satellites: 1992 December 16, 0h UT: X, Y of Io -3.4502 +0.2137, Europa
# +7.4418 +0.2753, Ganymede +1.2011 +0.5900, Callisto +7.0720 +1.0291.
expect_run(ARGS satellites 1992-12-16 STATUS 0
  MATCH "io +-3\\.45[0-9]+ +0\\.21[0-9]+" "europa +7\\.44[0-9]+ +0\\.27[0-9]+"
        "ganymede +1\\.[12][0-9]+ +0\\.59[0-9]+" "callisto +7\\.07[0-9]+ +1\\.02[0-9]+")
expect_run(ARGS --json satellites 1992-12-16 STATUS 0 MATCH "\"body\":\"callisto\"[^\n]*\"x\":7\\.07")
expect_run(ARGS satellites STATUS 2 ERR "satellites: expects 1 argument, got 0")

# --- delta-t: observed 63.83 s at 2000.0, 69.29 s at 2022.0 (IERS); an
# override is used as given.
expect_run(ARGS delta-t 2000-01-01 2022-01-01 STATUS 0 MATCH "63\\.8[34]\n" "69\\.29\n")
# After the observations: about 69 s in 2024, not the old parabola's 134 s.
expect_run(ARGS --json delta-t 2024-04-08 STATUS 0 MATCH "\"delta_t_s\":69\\.[0-9]+")
expect_run(ARGS --delta-t 65 --json delta-t 2024-04-08T12:00 STATUS 0
  OUT "\"tt\":\"2024-04-08T12:01:05.0TT\"" "\"delta_t_s\":65.00")
expect_run(ARGS --delta-t x delta-t 2024-01-01 STATUS 2 ERR "--delta-t 'x': not a number")

# --- time: 1987 April 10, 19h21m UT: mean sidereal time 8h34m57.0896s,
# apparent 8h34m56.853s; J2000.0 is JD 2451545.0.
expect_run(ARGS time 1987-04-10T19:21:00Z STATUS 0 OUT "8h34m57.090s" "8h34m56.853s")
expect_run(ARGS --json time 2000-01-01T12:00 STATUS 0 OUT "\"jd_ut\":2451545.000000" "\"gmst_h\":18.69737")

# --- dates: real calendar dates within the served years, else status 2.
expect_run(ARGS time 2023-02-29 STATUS 2 ERR "TIME '2023-02-29': not a calendar date")
expect_run(ARGS time 1900-02-29 STATUS 2 ERR "not a calendar date")
expect_run(ARGS time 1500-02-29 STATUS 0 OUT "1500-02-29T00:00:00.0Z")  # Julian leap year
expect_run(ARGS time 1582-10-10 STATUS 2 ERR "not a calendar date")
expect_run(ARGS time 1582-10-04T23:59 1582-10-15 STATUS 0 OUT "2299160.499306" "2299160.500000")
expect_run(ARGS time 2024-13-01 STATUS 2 ERR "not a calendar date")
expect_run(ARGS time 2024-01-01T24:00 STATUS 2 ERR "not a time of day")
expect_run(ARGS time 3001-01-01 STATUS 2 ERR "year outside the served years -1999..3000")
expect_run(ARGS time -2000-12-31 STATUS 2 ERR "year outside the served years")
expect_run(ARGS time -1999-01-01 STATUS 0 OUT "-1999-01-01T00:00:00.0Z")
expect_run(ARGS time 2024-1-01 STATUS 2 ERR "not a time of the form YYYY-MM-DD")
expect_run(ARGS time 2024-01-01T12:00Zjunk STATUS 2 ERR "not a time of the form")
expect_run(ARGS time 99999999999-01-01 STATUS 2 ERR "not a time of the form")
expect_run(ARGS --json time 2024-01-01T12:34:56.78 STATUS 0 OUT "\"ut\":\"2024-01-01T12:34:56.8Z\"")
expect_run(ARGS time 2024-12-31T23:59:59.96 STATUS 0 OUT "2025-01-01T00:00:00.0Z")  # rounding carries
# ... but never past the served years: what almanac writes, it reads.
expect_run(ARGS --json time 3000-12-31T23:59:59.96 STATUS 0 OUT "\"ut\":\"3000-12-31T23:59:59.9Z\"")
expect_run(ARGS time 3000-12-31T23:59:59.9 STATUS 0)
expect_run(ARGS time 3000-12-31T23:59:59.999999 STATUS 2 ERR "rounds to the first of 3001")

# --- the command line and --input-file
expect_run(ARGS --help STATUS 0 OUT "position BODY TIME" "almanac phases 2024-04-01 2024-05-01"
                                    "years -1999..3000")
expect_run(ARGS frobnicate STATUS 2 ERR "unknown command 'frobnicate'")
expect_run(ARGS --frobnicate STATUS 2 ERR "bad option or missing value: --frobnicate")
expect_run(ARGS --site 95,10 position sun 2024-01-01 STATUS 2 ERR "--site '95,10': latitude outside")
expect_run(ARGS --site 10 position sun 2024-01-01 STATUS 2 ERR "expects LAT,LON")
expect_run(ARGS --tz 15 time now STATUS 2 ERR "--tz: time zone '15': the offset lies outside -14..14 hours")
expect_run(ARGS --tz Mars/Olympus phases 2024-01-01 2024-02-01 STATUS 2
  ERR "almanac: --tz: time zone 'Mars/Olympus': unknown zone")
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/times.txt "# instants\n2000-01-01T12:00\n\n2023-02-29\n2000-01-02T12:00Z\n")
expect_run(ARGS --input-file ${WORK}/times.txt time STATUS 1
  OUT "2451545.000000" "2451546.000000" ERR "times.txt:4: TIME '2023-02-29': not a calendar date")
# A line of binary is echoed shortened and with its control characters masked.
string(ASCII 1 27 7 control)
file(WRITE ${WORK}/binary.txt "x${control}yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n")
expect_run(ARGS --input-file ${WORK}/binary.txt time STATUS 1 ERR "binary.txt:1: TIME 'x???yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...'")
expect_run(ARGS --input-file ${WORK} delta-t STATUS 1 ERR "is a folder")
expect_run(ARGS --input-file ${WORK}/missing.txt delta-t STATUS 1 ERR "missing.txt: No such file")
expect_run(ARGS --input-file ${WORK}/times.txt phases 2024-01-01 2024-02-01 STATUS 2
  ERR "--input-file: phases takes no TIME list")
# A line past 1 MiB is reported and skipped; the lines after it are read.
string(REPEAT "0123456789abcdef" 65537 long_line)
file(WRITE ${WORK}/long.txt "${long_line}\n2000-01-01T12:00\n")
expect_run(ARGS --input-file ${WORK}/long.txt time STATUS 1
  OUT "2451545.000000" ERR "almanac: ${WORK}/long.txt:1: line longer than 1048576 bytes")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
