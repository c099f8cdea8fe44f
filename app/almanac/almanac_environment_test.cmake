# almanac against what its environment can do to a run: terms files from
# elsewhere or altered, standard output that cannot be written, an endless
# --input-file. Run by ctest with -DALMANAC=<program> -DTERMS=<folder of the
# generated terms> -DWORK=<scratch folder> -DPYTHON=<python3>
# -DMEMORY_LIMIT=<ON to run under a 512 MB address-space limit>.

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Runs the shell command line CMD (ALMANAC in $0); checks the status and that
# stderr is the one line ERR begins.
function(expect_shell)
  cmake_parse_arguments(E "" "STATUS;CMD;ERR" "" ${ARGN})
  execute_process(COMMAND sh -c "${E_CMD}" ${ALMANAC} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL E_STATUS)
    fail("${E_CMD}: status ${status}, expected ${E_STATUS}\n${err}")
  endif()
  string(FIND "${err}" "${E_ERR}" at)
  if(NOT at EQUAL 0 OR NOT err MATCHES "^[^\n]+\n$")
    fail("${E_CMD}: stderr is not the one line beginning '${E_ERR}':\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# --- terms: each pair made from the generated one by the edit named.
set(edits [=[
import os, shutil, struct, sys
terms, work = sys.argv[1], sys.argv[2]
names = ("PLANETS.NDX", "PLANETS.DAT", "PLANETS.SUM")
def pair(name, ndx=None, dat=None, sum_file=True):
    d = os.path.join(work, name)
    os.makedirs(d)
    for n in names:
        if n != "PLANETS.SUM" or sum_file:
            shutil.copy(os.path.join(terms, n), d)
    if ndx is not None:
        open(os.path.join(d, "PLANETS.NDX"), "wb").write(ndx)
    if dat is not None:
        open(os.path.join(d, "PLANETS.DAT"), "wb").write(dat)
ndx = open(os.path.join(terms, "PLANETS.NDX"), "rb").read()
dat = open(os.path.join(terms, "PLANETS.DAT"), "rb").read()
pair("shifted", dat=dat[24:])                           # every block one record on
pair("mars-is-jupiter", ndx=ndx[:288] + ndx[360:432] + ndx[360:])
series = struct.unpack_from("<36h", ndx, 72 * 3)        # the Earth's record
r0 = series[0] + sum(series[2 * s + 1] for s in range(12))
a, b, c = struct.unpack_from("<3d", dat, 24 * r0)
altered = bytearray(dat)
struct.pack_into("<d", altered, 24 * r0, 0.95 * a)      # the Earth's R0 constant x 0.95
pair("r0-times-0.95", dat=bytes(altered))
pair("no-digest", sum_file=False)
pair("mars-is-jupiter-no-digest", ndx=ndx[:288] + ndx[360:432] + ndx[360:], sum_file=False)
]=])
file(WRITE ${WORK}/make_pairs.py "${edits}")
execute_process(COMMAND ${PYTHON} ${WORK}/make_pairs.py ${TERMS} ${WORK} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the test pairs")
endif()

foreach(case
    "shifted;shifted/PLANETS.DAT: the Earth (body 3): series L0 does not begin with its constant term"
    "mars-is-jupiter;mars-is-jupiter/PLANETS.DAT: Mars (body 4): the distance at J2000.0, 4.9"
    "r0-times-0.95;r0-times-0.95/PLANETS.DAT: does not match its SHA-256 digest in"
    "mars-is-jupiter-no-digest;mars-is-jupiter-no-digest/PLANETS.DAT: Mars (body 4): the distance at J2000.0, 4.9")
  list(GET case 0 folder)
  list(GET case 1 message)
  foreach(command "--json position sun 2024-01-01" "--site 40.7,-74 rise-set sun 2024-01-01"
                  "physical saturn 2024-01-01")
    expect_shell(CMD "\"$0\" --terms '${WORK}/${folder}' ${command}" STATUS 1 ERR "almanac: ${WORK}/${message}")
  endforeach()
endforeach()

# --- the generated pair without its digest: one line saying so, then the
# same output as with it (with --input-file, the terms read once).
file(WRITE ${WORK}/times.txt "2024-01-01\n2024-06-01\n2024-12-01\n")
foreach(command "--json position sun 2024-01-01" "--site 40.7,-74 rise-set sun 2024-01-01"
                "physical saturn 2024-01-01" "--input-file '${WORK}/times.txt' position mars")
  execute_process(COMMAND sh -c "\"$0\" --terms '${TERMS}' ${command}" ${ALMANAC}
                  RESULT_VARIABLE with_status OUTPUT_VARIABLE with_out ERROR_VARIABLE with_err)
  execute_process(COMMAND sh -c "\"$0\" --terms '${WORK}/no-digest' ${command}" ${ALMANAC}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT with_status EQUAL 0 OR NOT with_err STREQUAL "")
    fail("${command}: status ${with_status} with the digest\n${with_err}")
  endif()
  if(NOT status EQUAL 0 OR NOT out STREQUAL with_out)
    fail("${command}: without the digest, status ${status} and output\n${out}\nnot as with it:\n${with_out}")
  endif()
  if(NOT err STREQUAL "almanac: ${WORK}/no-digest/PLANETS.SUM: no digest of the terms files; the pair is read without its SHA-256 check\n")
    fail("${command}: without the digest, stderr is not the one line saying so:\n${err}")
  endif()
endforeach()

# --- standard output that cannot be written: a full device, a closed descriptor.
expect_shell(CMD "\"$0\" --terms '${TERMS}' phases 2000-01-01 2100-01-01 > /dev/full" STATUS 1
             ERR "almanac: cannot write to standard output: No space left on device")
expect_shell(CMD "\"$0\" time 2024-01-01 > /dev/full" STATUS 1
             ERR "almanac: cannot write to standard output: No space left on device")
expect_shell(CMD "\"$0\" --help > /dev/full" STATUS 1 ERR "almanac: cannot write to standard output: ")
expect_shell(CMD "\"$0\" time 2024-01-01 >&-" STATUS 1 ERR "almanac: cannot write to standard output: ")
# A usage error keeps its status.
expect_shell(CMD "\"$0\" time 2024-13-01 > /dev/full" STATUS 2 ERR "almanac: TIME '2024-13-01'")

# --- an endless line: given up after a bounded read, in bounded memory.
set(limit "")
if(MEMORY_LIMIT)
  set(limit "ulimit -v 524288 && ")
endif()
expect_shell(CMD "${limit}\"$0\" --input-file /dev/zero time" STATUS 1
             ERR "almanac: /dev/zero:1: line longer than 1048576 bytes with no end in sight")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
