# Runs CLI [COMMAND] --help and fails unless it exits with 0, prints nothing on standard error and
# its standard output matches EXPECTED from its first character.
set(args ${COMMAND} --help)
execute_process(COMMAND ${CLI} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pelta-cli ${args} exited with ${status}: ${err}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "pelta-cli ${args} wrote to standard error: ${err}")
endif()
if(NOT out MATCHES "^${EXPECTED}")
    message(FATAL_ERROR "pelta-cli ${args} printed:\n${out}\nexpected to match: ${EXPECTED}")
endif()
