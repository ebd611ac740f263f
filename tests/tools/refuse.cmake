# The converter must refuse the form with exit code 1 (not crash) and write
# no output; with EXPECT, its message must hold that text (the line).
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${TOOL} text2bin ${SOURCE} ${OUTPUT} RESULT_VARIABLE r ERROR_VARIABLE message)
if(NOT r EQUAL 1)
    message(FATAL_ERROR "expected exit code 1, got ${r}: ${message}")
endif()
if(EXISTS ${OUTPUT})
    message(FATAL_ERROR "a refused form left ${OUTPUT} behind")
endif()
if(DEFINED EXPECT AND NOT message MATCHES "${EXPECT}")
    message(FATAL_ERROR "the message does not say \"${EXPECT}\": ${message}")
endif()
message(STATUS "refused as expected: ${message}")
