# Declares the tests of one GoogleTest program when CTest reads the tests,
# from what the program lists (--gtest_list_tests run through the tree's
# launcher). Included by the program's <name>_tests.cmake, which
# cmake/Testing.cmake writes and which sets:
#   dbinst_program      the program
#   dbinst_launcher     the tree's launcher (wine-run.sh or native-run.sh)
#   dbinst_workdir      the folder the tests run in
#   dbinst_listing      where the listing is kept, so that the program is
#                       listed again only once it is built again
#   dbinst_timeout      every test's timeout in seconds, already scaled
#   dbinst_skip_code    what the launcher exits with for a clean skip
#   dbinst_locks        RESOURCE_LOCK of every test
#   dbinst_environment  ENVIRONMENT of every test
#   dbinst_properties   further properties, as key;value pairs
#
# Each case `Suite.Case` is a test of its own, run as
#   <launcher> <program> --gtest_filter=Suite.Case --gtest_also_run_disabled_tests
# and passes or skips only by the launcher's verdict: what the case printed
# cannot make a failure a skip. A case named DISABLED_ is declared disabled,
# and the run's verdict fails it (scripts/test-verdict.py).
#
# A program that is not built is a test that fails, <program>_NOT_BUILT; a
# listing that fails or lists no test stops CTest with a message: a program
# whose tests silently vanish is a run that passes without running them.

get_filename_component(dbinst_name "${dbinst_program}" NAME_WE)
if(NOT EXISTS "${dbinst_program}")
    add_test("${dbinst_name}_NOT_BUILT" "${dbinst_program}")
    set_tests_properties("${dbinst_name}_NOT_BUILT" PROPERTIES TIMEOUT ${dbinst_timeout})
    return()
endif()

if(NOT EXISTS "${dbinst_listing}" OR "${dbinst_program}" IS_NEWER_THAN "${dbinst_listing}")
    execute_process(
        COMMAND "${dbinst_launcher}" "${dbinst_program}" --gtest_list_tests
        WORKING_DIRECTORY "${dbinst_workdir}"
        TIMEOUT ${dbinst_timeout}
        OUTPUT_VARIABLE dbinst_output
        ERROR_VARIABLE dbinst_error
        RESULT_VARIABLE dbinst_result)
    if(NOT dbinst_result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${dbinst_program} failed (${dbinst_result}):\n"
            "${dbinst_output}${dbinst_error}")
    endif()
    # Suites start at the line's start and end with a dot; their cases
    # follow, indented. A typed or parameterised one says its parameter
    # after a '#', which is not part of the name GoogleTest filters by.
    string(REPLACE ";" "\\;" dbinst_output "${dbinst_output}")
    string(REGEX REPLACE "\r?\n" ";" dbinst_lines "${dbinst_output}")
    set(dbinst_cases "")
    set(dbinst_suite "")
    foreach(dbinst_line IN LISTS dbinst_lines)
        string(REGEX REPLACE " *#.*" "" dbinst_line "${dbinst_line}")
        if(dbinst_line MATCHES "^([^ ]+)\\.$")
            set(dbinst_suite "${CMAKE_MATCH_1}")
        elseif(dbinst_line MATCHES "^  +([^ ]+)$" AND dbinst_suite)
            list(APPEND dbinst_cases "${dbinst_suite}.${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(NOT dbinst_cases)
        message(FATAL_ERROR "${dbinst_program} lists no test:\n${dbinst_output}${dbinst_error}")
    endif()
    file(WRITE "${dbinst_listing}" "set(dbinst_cases \"${dbinst_cases}\")\n")
endif()

include("${dbinst_listing}")
foreach(dbinst_case IN LISTS dbinst_cases)
    add_test("${dbinst_case}" "${dbinst_launcher}" "${dbinst_program}"
        "--gtest_filter=${dbinst_case}" --gtest_also_run_disabled_tests)
    set_tests_properties("${dbinst_case}" PROPERTIES
        WORKING_DIRECTORY "${dbinst_workdir}"
        TIMEOUT ${dbinst_timeout}
        SKIP_RETURN_CODE ${dbinst_skip_code}
        ${dbinst_properties})
    if(dbinst_locks)
        set_tests_properties("${dbinst_case}" PROPERTIES RESOURCE_LOCK "${dbinst_locks}")
    endif()
    if(dbinst_environment)
        set_tests_properties("${dbinst_case}" PROPERTIES ENVIRONMENT "${dbinst_environment}")
    endif()
    if(dbinst_case MATCHES "(^|\\.)DISABLED_")
        set_tests_properties("${dbinst_case}" PROPERTIES DISABLED TRUE)
    endif()
endforeach()
