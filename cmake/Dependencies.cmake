# Finds what scripts/setup-deps.sh installed or built: GoogleTest sources, and
# for the Windows tree the MinGW builds of Boost and 7z.dll from the cache.
set(DBINST_DEPS_CACHE "$ENV{DBINST_CACHE}" CACHE PATH "Cache folder of scripts/setup-deps.sh")
if(NOT DBINST_DEPS_CACHE)
    if(DEFINED ENV{XDG_CACHE_HOME})
        set(DBINST_DEPS_CACHE "$ENV{XDG_CACHE_HOME}/dbinstall-deps" CACHE PATH "" FORCE)
    else()
        set(DBINST_DEPS_CACHE "$ENV{HOME}/.cache/dbinstall-deps" CACHE PATH "" FORCE)
    endif()
endif()
if(NOT EXISTS "${DBINST_DEPS_CACHE}/deps.cmake")
    message(FATAL_ERROR "Dependencies are not set up: run scripts/setup-deps.sh first "
                        "(looked for ${DBINST_DEPS_CACHE}/deps.cmake)")
endif()
include("${DBINST_DEPS_CACHE}/deps.cmake")

# GoogleTest and GoogleMock from Debian's source package, built with this
# tree's toolchain.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${DBINST_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(DBINST_WINDOWS)
    # Test code only, optimised as lightly as the tests themselves
    # (tests/CMakeLists.txt says why).
    foreach(gtest_target gtest gtest_main gmock gmock_main)
        target_compile_options(${gtest_target} PRIVATE -O1)
    endforeach()
endif()

if(DBINST_WINDOWS)
    add_library(boost_headers INTERFACE)
    target_include_directories(boost_headers SYSTEM INTERFACE ${DBINST_BOOST_MINGW_INCLUDE})
    target_compile_definitions(boost_headers INTERFACE BOOST_ALL_NO_LIB
        BOOST_FILESYSTEM_STATIC_LINK BOOST_REGEX_STATIC_LINK)
    add_library(Boost::filesystem STATIC IMPORTED GLOBAL)
    set_target_properties(Boost::filesystem PROPERTIES
        IMPORTED_LOCATION ${DBINST_BOOST_MINGW_LIBDIR}/libboost_filesystem.a
        INTERFACE_LINK_LIBRARIES "boost_headers")
    add_library(Boost::regex STATIC IMPORTED GLOBAL)
    set_target_properties(Boost::regex PROPERTIES
        IMPORTED_LOCATION ${DBINST_BOOST_MINGW_LIBDIR}/libboost_regex.a
        INTERFACE_LINK_LIBRARIES "boost_headers")

    # 7-Zip's COM-style interface headers (the library itself is loaded at run
    # time by full path).
    add_library(sevenzip_headers INTERFACE)
    target_include_directories(sevenzip_headers SYSTEM INTERFACE ${DBINST_7Z_SOURCE}/CPP ${DBINST_7Z_SOURCE}/C)
else()
    find_package(Boost 1.74 REQUIRED COMPONENTS filesystem regex)
endif()
