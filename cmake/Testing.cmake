# Test helpers shared by every test folder.
#
# dbinst_add_test(<name> SOURCES ... [LIBS ...] [LOCKS ...] [PROPERTIES ...])
#   A GoogleTest program. Its tests are listed when CTest runs (not at build
#   time), so listing a Windows program needs Wine only during the test run.
#   LOCKS are the RESOURCE_LOCK names every test of the program takes, for
#   tests that share state outside their own folders (fixture registry keys,
#   named shared memory). PROPERTIES are further CTest properties of every
#   test of the program; a list value cannot go there (the discovery splits
#   it), which is why the locks have their own argument.
#   Window tests hold one of two screens: scene_screen, the session's first
#   (the tree's prefix), or scene_screen_2, its second (the tree's second
#   prefix on a display of its own, chosen by wine-run.sh from DBINST_SCREEN,
#   which the lock sets here). A test of one screen runs beside one of the
#   other: a screen's window tests take turns, and the two turns halve the
#   run's longest wait.
include(GoogleTest)

# Every test's timeout, in seconds, unless it declares a longer one: a test
# that hangs must end the run's wait for it, and one holding the screen
# lock would keep every window test waiting. scripts/test.sh refuses to run
# a test declared without one.
set(DBINST_TEST_TIMEOUT 300)

if(DBINST_WINDOWS)
    # The launcher CTest runs each Windows program through. It owns the tree's
    # private Wine prefix and creates it on first use.
    set(DBINST_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
        @ONLY)
endif()

function(dbinst_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOCKS;PROPERTIES" ${ARGN})
    if("scene_screen_2" IN_LIST T_LOCKS)
        if("ENVIRONMENT" IN_LIST T_PROPERTIES)
            message(FATAL_ERROR "${name}: the tests of the second screen have their environment set here")
        endif()
        list(APPEND T_PROPERTIES ENVIRONMENT DBINST_SCREEN=2)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # Listing a program's tests starts it under Wine: with one core shared
    # by two dozen busy loops that took over 120 s, so the listing has as
    # long as a test.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT ${DBINST_TEST_TIMEOUT}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES TIMEOUT ${DBINST_TEST_TIMEOUT} ${T_PROPERTIES})
    # What is set when CTest runs, after the discovery's own include file
    # has listed the program's tests in ${name}_TESTS: the locks, and the
    # timeout times DBINST_TEST_TIMEOUT_SCALE from the environment
    # (scripts/test.sh --busy: on a core shared with N busy loops a test
    # gets as little as one (N+1)th of it, and one of 17 s took 290 s, so
    # the limit that catches a hang grows with the load rather than end a
    # test that is only slow).
    set(locks "")
    if(T_LOCKS)
        set(locks " RESOURCE_LOCK \"${T_LOCKS}\"")
    endif()
    set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_props.cmake)
    file(WRITE ${props_file}
        "set(timeout ${DBINST_TEST_TIMEOUT})\n"
        "if(\"\$ENV{DBINST_TEST_TIMEOUT_SCALE}\" MATCHES \"^[1-9][0-9]*$\")\n"
        "    math(EXPR timeout \"\${timeout} * \$ENV{DBINST_TEST_TIMEOUT_SCALE}\")\n"
        "endif()\n"
        "foreach(test IN LISTS ${name}_TESTS)\n"
        "    set_tests_properties(\"\${test}\" PROPERTIES TIMEOUT \${timeout}${locks})\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
endfunction()
