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

function(dbinst_screen_test test lock)
    _dbinst_screen_of(screen ${lock})
    if(NOT screen)
        message(FATAL_ERROR "${test}: ${lock} is no screen lock (scene_screen, scene_screen_2)")
    endif()
    set_tests_properties(${test} PROPERTIES RESOURCE_LOCK ${lock} ENVIRONMENT DBINST_SCREEN=${screen}
        TIMEOUT ${DBINST_TEST_TIMEOUT})
endfunction()

function(dbinst_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LOCKS;PROPERTIES" ${ARGN})
    # The locks and a window test's screen are set here alone, so that no
    # window test can run on the screen of the others.
    if("RESOURCE_LOCK" IN_LIST T_PROPERTIES OR "ENVIRONMENT" IN_LIST T_PROPERTIES)
        message(FATAL_ERROR "${name}: locks go in LOCKS; the environment is set here")
    endif()
    _dbinst_screen_of(screen ${T_LOCKS})
    if(screen)
        list(APPEND T_PROPERTIES ENVIRONMENT DBINST_SCREEN=${screen})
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
