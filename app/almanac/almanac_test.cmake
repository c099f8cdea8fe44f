# Runs almanac and checks its text and exit status together.
function(expect_run)
  cmake_parse_arguments(E "" "STATUS" "ARGS;OUT;ERR" ${ARGN})
  execute_process(COMMAND ${ALMANAC} ${E_ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL E_STATUS)
    message(FATAL_ERROR "almanac ${E_ARGS}: status ${status}, expected ${E_STATUS}\n${out}${err}")
  endif()
  foreach(text IN LISTS E_OUT)
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "almanac ${E_ARGS}: no '${text}' in\n${out}")
    endif()
  endforeach()
  foreach(text IN LISTS E_ERR)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "almanac ${E_ARGS}: no '${text}' in\n${err}")
    endif()
  endforeach()
endfunction()

# The Sun from the full series: apparent RA 13h13m30.749s, Dec -7 deg 47' 01.7"; the Moon: apparent RA
# 134.688470 deg (8h58m45.2s), Dec +13.768368 deg (+13 deg 46' 06"), 368409.7 km.
expect_run(ARGS 1992.1013 1992.0412 STATUS 0
  OUT "1992.1013  JD 2448908.5000" "Sun   RA 13h13m30.7s  Dec  -7°47'02\""
      "Moon  RA  8h58m45.2s  Dec +13°46'06\"  368409.7 km")
expect_run(ARGS 1992.10x STATUS 1 ERR "almanac: not a date (YYYY.MMDD): 1992.10x")
expect_run(ARGS --frobnicate STATUS 2 ERR "bad option or missing value: --frobnicate")
