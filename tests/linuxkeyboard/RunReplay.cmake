# Runs quintrel-replay with ARGS (a ;-list) in the recordings folder and compares what it
# prints (standard output and error) and its exit status with the expected file, whose first
# line is "status N".
execute_process(COMMAND ${TOOL} ${ARGS}
  WORKING_DIRECTORY ${RECORDINGS}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
set(actual "status ${status}\n${err}${out}")
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "quintrel-replay ${ARGS}\n--- expected (${EXPECTED})\n${expected}--- got\n${actual}")
endif()
