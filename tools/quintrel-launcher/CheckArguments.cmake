# Runs the launcher with bad command lines; each must fail with status 2 and one line.
foreach(args "relaunch;-1" "relaunch" "relaunch;soon" "restart;1")
  execute_process(COMMAND ${LAUNCHER} ${args} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "quintrel-launcher ${args}: exit status ${status}, expected 2")
  endif()
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT err MATCHES "^quintrel-launcher: ")
    message(FATAL_ERROR "quintrel-launcher ${args}: expected one error line, got: ${err}")
  endif()
endforeach()
