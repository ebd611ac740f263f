# Test helpers shared by every test folder.
#
# dbinst_add_test(<name> SOURCES ... [LIBS ...] [LOCKS ...] [PROPERTIES ...])
#   A GoogleTest program. Its tests are listed when CTest runs (not at build
#   time), so listing a Windows program needs Wine only during the test run
#   (cmake/DiscoverTests.cmake). Each case is a CTest test of its own,
#   `Suite.Case`, run through the tree's launcher, which judges whether it
#   ran to its end (scripts/test-case.sh). LOCKS are the RESOURCE_LOCK names
#   every test of the program takes, for tests that share state outside
#   their own folders (fixture registry keys, named shared memory).
#   PROPERTIES are further CTest properties of every test of the program; a
#   TIMEOUT among them replaces the default one (it is still scaled, below).
#   Window tests hold one of two screens, each theirs alone: scene_screen,
#   the session's first, or scene_screen_2, its second (the tree's prefixes
#   wineprefix-1 and wineprefix-2, each with its own server and desktop on
#   a display of its own, chosen by wine-run.sh from DBINST_SCREEN, which
#   the lock sets here). A test of one screen runs beside one of the other:
#   a screen's window tests take turns, and the two turns halve the run's
#   longest wait. Every other test runs on the tree's own prefix: a test
#   there that shows a window (a modal dialog closed by a hook) takes the
#   activation on its desktop, and a window test there would lose the
#   keyboard to it.
#
# dbinst_screen_test(<test> <lock>)
#   The same for a test declared with add_test (a demo, a gallery): the
#   lock, scene_screen or scene_screen_2, its screen and the timeout.
#
# dbinst_test_timeout(<test> [<seconds>])
#   The timeout of a test declared with add_test, DBINST_TEST_TIMEOUT unless
#   given. Every test has one, set through this function or
#   dbinst_add_test: the configure fails naming a test that has not.
#
# Every timeout is there to end the wait for a test that hangs: one holding
# a screen lock would keep every window test waiting. It is multiplied when
# CTest runs by DBINST_TEST_TIMEOUT_SCALE from the environment
# (scripts/test.sh --busy: on a core shared with N busy loops a test gets
# as little as one (N+1)th of it, and one of 17 s took 290 s, so the limit
# grows with the load rather than end a test that is only slow).

# Every test's timeout, in seconds, unless it declares another.
set(DBINST_TEST_TIMEOUT 300)
# What the launcher exits with when the case ran and skipped itself, and
# nothing else went wrong (scripts/test-case.sh).
set(DBINST_TEST_SKIP_CODE 77)

# The launcher CTest runs each test program through. The Windows one owns
# the tree's private Wine prefix and creates it on first use; the native one
# runs the program as it is. Both judge a GoogleTest case the same way.
if(DBINST_WINDOWS)
    set(DBINST_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(DBINST_TEST_LAUNCHER ${CMAKE_BINARY_DIR}/wine-run.sh)
    set(launcher_source ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in)
else()
    set(DBINST_TEST_LAUNCHER ${CMAKE_BINARY_DIR}/native-run.sh)
    set(launcher_source ${PROJECT_SOURCE_DIR}/scripts/native-run.sh.in)
endif()
configure_file(${launcher_source} ${DBINST_TEST_LAUNCHER}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    @ONLY)

# The main of every test program, with the mark that tells the launcher the
# program was reached (an object library: always linked, whatever else the
# program defines).
add_library(dbinst_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(dbinst_test_main PRIVATE GTest::gmock GTest::gtest)

# The screen (1 or 2) of a test holding the locks ARGN, or nothing.
function(_dbinst_screen_of out)
    set(screen "")
    if("scene_screen" IN_LIST ARGN)
        set(screen 1)
    endif()
    if("scene_screen_2" IN_LIST ARGN)
        set(screen 2)
    endif()
    set(${out} ${screen} PARENT_SCOPE)
endfunction()

# A timeout a test may have: a whole number of seconds above zero (CTest
# runs a test with a negative one, or none, without a limit).
function(_dbinst_check_timeout test seconds)
    if(NOT "${seconds}" MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "${test}: the timeout must be a whole number of seconds above zero, not '${seconds}'")
    endif()
endfunction()

function(dbinst_test_timeout test)
    set(seconds ${DBINST_TEST_TIMEOUT})
    if(ARGC GREATER 1)
        set(seconds ${ARGV1})
    endif()
    _dbinst_check_timeout(${test} "${seconds}")
    set_property(GLOBAL APPEND PROPERTY DBINST_TIMED_TESTS ${test})
    set_property(GLOBAL APPEND_STRING PROPERTY DBINST_TIMED_TESTS_FILE
        "set_tests_properties(\"${test}\" PROPERTIES TIMEOUT \${dbinst_scaled_${seconds}})\n")
    set_property(GLOBAL APPEND PROPERTY DBINST_TIMEOUT_VALUES ${seconds})
endfunction()

function(dbinst_screen_test test lock)
    _dbinst_screen_of(screen ${lock})
    if(NOT screen)
        message(FATAL_ERROR "${test}: ${lock} is no screen lock (scene_screen, scene_screen_2)")
    endif()
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK ${lock} ENVIRONMENT DBINST_SCREEN=${screen})
    dbinst_test_timeout(${test})
endfunction()

# The scaled timeouts, as CTest code run when it reads the tests: a
# variable dbinst_scaled_<seconds> for every timeout of ARGN.
function(_dbinst_scale_code out)
    string(CONCAT code
        "set(dbinst_scale 1)\n"
        "if(\"\$ENV{DBINST_TEST_TIMEOUT_SCALE}\" MATCHES \"^[1-9][0-9]*$\")\n"
        "    set(dbinst_scale \$ENV{DBINST_TEST_TIMEOUT_SCALE})\n"
        "endif()\n")
    list(REMOVE_DUPLICATES ARGN)
    foreach(seconds IN LISTS ARGN)
        string(APPEND code "math(EXPR dbinst_scaled_${seconds} \"${seconds} * \${dbinst_scale}\")\n")
    endforeach()
    set(${out} "${code}" PARENT_SCOPE)
endfunction()

function(dbinst_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOCKS;PROPERTIES" ${ARGN})
    # The locks and a window test's screen are set here alone, so that no
    # window test can run on the screen of the others; the timeout is
    # scaled, and a skip is told by the launcher.
    foreach(owned RESOURCE_LOCK ENVIRONMENT SKIP_REGULAR_EXPRESSION SKIP_RETURN_CODE)
        if(owned IN_LIST T_PROPERTIES)
            message(FATAL_ERROR "${name}: ${owned} is set by dbinst_add_test (locks go in LOCKS)")
        endif()
    endforeach()
    set(timeout ${DBINST_TEST_TIMEOUT})
    list(FIND T_PROPERTIES TIMEOUT at)
    if(at GREATER -1)
        list(REMOVE_AT T_PROPERTIES ${at})
        list(LENGTH T_PROPERTIES count)
        if(at LESS count)
            list(GET T_PROPERTIES ${at} timeout)
            list(REMOVE_AT T_PROPERTIES ${at})
        else()
            set(timeout "")
        endif()
    endif()
    _dbinst_check_timeout(${name} "${timeout}")
    _dbinst_screen_of(screen ${T_LOCKS})

    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} dbinst_test_main GTest::gmock GTest::gtest)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})

    # What cmake/DiscoverTests.cmake needs to list the program's tests and
    # declare them, each with the program's properties.
    set(environment "")
    if(screen)
        set(environment DBINST_SCREEN=${screen})
    endif()
    _dbinst_scale_code(scale ${timeout})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
    string(CONCAT content "${scale}"
        "set(dbinst_program \"$<TARGET_FILE:${name}>\")\n"
        "set(dbinst_launcher \"${DBINST_TEST_LAUNCHER}\")\n"
        "set(dbinst_workdir \"${CMAKE_CURRENT_BINARY_DIR}\")\n"
        "set(dbinst_listing \"${CMAKE_CURRENT_BINARY_DIR}/${name}_listed.cmake\")\n"
        "set(dbinst_timeout \${dbinst_scaled_${timeout}})\n"
        "set(dbinst_skip_code ${DBINST_TEST_SKIP_CODE})\n"
        "set(dbinst_locks \"${T_LOCKS}\")\n"
        "set(dbinst_environment \"${environment}\")\n"
        "set(dbinst_properties \"${T_PROPERTIES}\")\n"
        "include(\"${PROJECT_SOURCE_DIR}/cmake/DiscoverTests.cmake\")\n")
    file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Called once, at the end of the last folder of tests, which CTest reads
# after every other: the timeouts of the tests declared with add_test,
# scaled when CTest runs; and a test of any folder without a timeout fails
# the configure.
function(dbinst_finish_tests)
    get_property(timed GLOBAL PROPERTY DBINST_TIMED_TESTS)
    get_property(values GLOBAL PROPERTY DBINST_TIMEOUT_VALUES)
    get_property(settings GLOBAL PROPERTY DBINST_TIMED_TESTS_FILE)
    set(untimed "")
    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
        foreach(test IN LISTS tests)
            if(NOT test IN_LIST timed)
                list(APPEND untimed ${test})
            endif()
        endforeach()
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${children})
    endwhile()
    if(untimed)
        list(JOIN untimed ", " untimed)
        message(FATAL_ERROR "Tests whose timeout is not declared with dbinst_test_timeout or "
            "dbinst_screen_test: ${untimed}")
    endif()
    _dbinst_scale_code(scale ${values})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/dbinst_timeouts.cmake)
    file(WRITE ${include_file} "${scale}${settings}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
