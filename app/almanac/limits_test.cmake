# almanac at the edges of what it takes: long search ranges, tide steps,
# heights, numbers, the poles and empty input files. Each row: the arguments,
# the exit status, and what stdout must match or stderr must hold. Run by ctest
# with -DALMANAC=<program> -DTERMS=<folder of the planetary terms>
# -DWORK=<scratch folder>.

set(failures 0)

# Runs almanac with ARGS; checks the exit STATUS, that stdout matches each
# MATCH regular expression and not NOMATCH, and that stderr holds ERR (a
# failure prints exactly that one line).
function(expect)
  cmake_parse_arguments(E "" "STATUS;ERR;NOMATCH" "ARGS;MATCH" ${ARGN})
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
  if(DEFINED E_NOMATCH AND out MATCHES "${E_NOMATCH}")
    string(APPEND bad "'${E_NOMATCH}' matches; ")
  endif()
  if(DEFINED E_ERR AND NOT err STREQUAL "almanac: ${E_ERR}\n")
    string(APPEND bad "stderr is not 'almanac: ${E_ERR}'; ")
  endif()
  if(NOT DEFINED E_ERR AND NOT err STREQUAL "")
    string(APPEND bad "unexpected stderr; ")
  endif()
  if(bad)
    message(SEND_ERROR "almanac ${E_ARGS}: ${bad}\n${out}${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# A range longer than 1000 years is searched to its end (it once stopped in
# silence after 1000 years: here at 2000-01-01).
expect(ARGS phenomena neptune 1000-01-01 2001-01-01 STATUS 0
  MATCH "\n1000-[^\n]*neptune" "\n2000-10-15T14:1[0-9:.]*Z[^\n]*direct station\n$")

# tide STEP: a decimal number and its unit, nothing else, at least the 0.1 s
# to which the instants are written.
set(not_a_number "not a number (a decimal number and one of s, m, h, d, as 1h, 30m, 0.5d)")
foreach(step 0x10h 1,5h infh nanm "1 h" +-1h 1e1e1s .h)
  expect(ARGS --site 0,0 tide 2000-01-01 2000-01-02 "${step}" STATUS 2 ERR "STEP '${step}': ${not_a_number}")
endforeach()
foreach(step 1e-6s 0.09s 0.001m)
  expect(ARGS --site 0,0 tide 2000-01-01 2000-01-02 ${step} STATUS 2
    ERR "STEP '${step}': shorter than 0.1 s, the resolution of the times written")
endforeach()
expect(ARGS --site 0,0 tide 2000-01-01 2000-01-02 1H STATUS 2
  ERR "STEP '1H': expects a number and one of s, m, h, d (as 1h, 30m)")
expect(ARGS --site 0,0 tide 2000-01-01 2000-01-02 -0h STATUS 2 ERR "STEP '-0h': not positive")
# The shortest step gives distinct instants; other spellings of a number.
expect(ARGS --site 0,0 tide 2000-01-01 2000-01-01T00:00:00.3 0.1s STATUS 0
  MATCH "\n2000-01-01T00:00:00.0Z[^\n]*\n2000-01-01T00:00:00.1Z[^\n]*\n2000-01-01T00:00:00.2Z[^\n]*\n$")
foreach(step +.5h 3e1m 0.25d 1800.s)
  expect(ARGS --json --site 0,0 tide 2000-01-01 2000-01-01T06:01 ${step} STATUS 0
    MATCH "\"ut\":\"2000-01-01T06:00:00.0Z\"")
endforeach()

# Heights and the other numbers of the command line: whole decimal words, in range.
foreach(site 0,0,1e30 0,0,-1e30 0,0,-501 0,0,10001)
  expect(ARGS --site ${site} tide 2000-01-01 2000-01-02 STATUS 2 ERR "--site '${site}': height outside -500..10000 m")
endforeach()
foreach(number 0x10 inf nan " 5" 5x)
  expect(ARGS --site "10,${number}" position sun 2024-01-01 STATUS 2 ERR "--site '${number}': not a number")
  expect(ARGS --delta-t "${number}" delta-t 2024-01-01 STATUS 2 ERR "--delta-t '${number}': not a number")
endforeach()
expect(ARGS --site "10," position sun 2024-01-01 STATUS 2 ERR "--site '': not a number")

# The poles: the pole's own values, not NaN (the tide at the north pole at
# 2024-01-15 12h UT: up -772.401, north 388.798, east -199.881 nm/s^2, as a
# site 1e-6 degree from it gives).
expect(ARGS --json --site 90,0 tide 2024-01-15T12:00 2024-01-15T12:01 STATUS 0
  MATCH "\"up_nm_s2\":-772\\.40[0-2],\"north_nm_s2\":388\\.79[7-9],\"east_nm_s2\":-199\\.88[0-2]")
expect(ARGS --json --site 89.999999,0 tide 2024-01-15T12:00 2024-01-15T12:01 STATUS 0
  MATCH "\"up_nm_s2\":-772\\.40[0-2],\"north_nm_s2\":388\\.79[7-9],\"east_nm_s2\":-199\\.88[0-2]")
foreach(lat 90 -90)
  expect(ARGS --site ${lat},0 position moon 2024-01-15T12:00 STATUS 0 NOMATCH "nan|inf")
  expect(ARGS --site ${lat},0 rise-set sun 2024-01-15 STATUS 0 NOMATCH "nan|inf")
endforeach()

# --input-file with no TIME in it and none on the command line.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/comments.txt "# nothing but a comment\n\n   \n")
file(WRITE ${WORK}/empty.txt "")
expect(ARGS --input-file /dev/null time STATUS 2
  ERR "--input-file '/dev/null': no TIME in the file (it is empty), and none on the command line")
expect(ARGS --input-file ${WORK}/empty.txt position sun STATUS 2
  ERR "--input-file '${WORK}/empty.txt': no TIME in the file (it is empty), and none on the command line")
expect(ARGS --input-file ${WORK}/comments.txt delta-t STATUS 2
  ERR "--input-file '${WORK}/comments.txt': no TIME in the file (only blank lines and comments), and none on the command line")
expect(ARGS --input-file /dev/null delta-t 2024-01-01 STATUS 0 MATCH "2024-01-01T00:00:00.0Z")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
