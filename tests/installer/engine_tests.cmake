# The engine's tests: the demo payload into a demo installation, and the
# same with faults. Included from this folder's CMakeLists.txt.
payload_dll(payload_wrong_password
    DB01INI=${DEMO_PAYLOAD_DIR}/DemoTiles.ini DB01FULL=${arc_out}/arc_otherpw.7z
    LIB7Z=${DBINST_7Z_DLL} LIBB1=libb1.bin)
payload_dll(payload_damaged
    DB01INI=${DEMO_PAYLOAD_DIR}/DemoTiles.ini DB01FULL=${arc_out}/arc_truncated.7z
    DB02INI=${DEMO_PAYLOAD_DIR}/DemoKitchen.ini DB02FULL=${DEMO_PAYLOAD_DIR}/DemoKitchen.7z
    LIB7Z=${DBINST_7Z_DLL} LIBB1=libb1.bin)
# Two tiles databases with one target name, each with its own archive.
payload_ini(tiles_same_target "[info]" "BAZA=More tiles" "[INSTALL]" "TYPE=TILES" "TARGETNAME=DemoTiles" "TARGETSIZE=1")
payload_dll(payload_same_target
    DB01INI=${DEMO_PAYLOAD_DIR}/DemoTiles.ini DB01FULL=${DEMO_PAYLOAD_DIR}/DemoTiles.7z
    DB02INI=tiles_same_target.ini DB02FULL=${DEMO_PAYLOAD_DIR}/DemoKitchen.7z
    LIB7Z=${DBINST_7Z_DLL} LIBB1=libb1.bin)
# A tiles database whose archive holds drawings that stay above version 203:
# one that does not load (204, cut short) and one of a version no reader
# knows (205).
set(broken_dwx_src ${CMAKE_CURRENT_BINARY_DIR}/broken_dwx_src)
string(ASCII 204 v204)
string(ASCII 205 v205)
file(WRITE ${broken_dwx_src}/broken.dwx "DWX${v204}broken")
file(WRITE ${broken_dwx_src}/future.dwx "DWX${v205}future")
add_custom_command(
    OUTPUT ${arc_out}/arc_broken_dwx.7z
    COMMAND ${CMAKE_COMMAND} -E rm -f ${arc_out}/arc_broken_dwx.7z
    COMMAND cd ${broken_dwx_src} && 7zz a -bd -bso0 -t7z ${arc_pw} ${arc_out}/arc_broken_dwx.7z .
    DEPENDS ${broken_dwx_src}/broken.dwx ${broken_dwx_src}/future.dwx
    WORKING_DIRECTORY ${arc_out})
add_custom_target(broken_dwx_archive DEPENDS ${arc_out}/arc_broken_dwx.7z)
payload_dll(payload_broken_dwx
    DB01INI=${DEMO_PAYLOAD_DIR}/DemoTiles.ini DB01FULL=${arc_out}/arc_broken_dwx.7z
    LIB7Z=${DBINST_7Z_DLL} LIBB1=libb1.bin)
add_dependencies(payload_broken_dwx demo_payload_files broken_dwx_archive)
add_dependencies(payload_wrong_password demo_payload_files archive_fixtures)
add_dependencies(payload_same_target demo_payload_files)
add_dependencies(payload_damaged demo_payload_files archive_fixtures)

dbinst_add_test(engine_test
    SOURCES engine_test.cpp file_services_fixture.cpp progress_observer_client.cpp ${translation_rc}
    LIBS installer test_support
    LOCKS progress_blocks viredod_registry)
add_dependencies(engine_test demo_payload demo_cad payload_wrong_password payload_damaged payload_same_target payload_nodb
    payload_broken_dwx
    payload_no_libb1 progress_observer)
# The demo payload and the demo installation's program files beside the test.
add_custom_command(TARGET engine_test POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:demo_payload> ${CMAKE_CURRENT_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/demo_cad
    COMMAND ${CMAKE_COMMAND} -E copy ${DEMO_CAD_DIR}/CadOrnel.exe ${DEMO_CAD_DIR}/Dastro.dll ${DEMO_CAD_DIR}/vostra.dll
            ${CMAKE_CURRENT_BINARY_DIR}/demo_cad)

# Program files of fixture installations: libraries that carry only a file
# version; the tests copy them under the names an installation must hold.
function(version_fixture name text)
    # The installer reads the text; the binary version is only filled in.
    set(RC_FIXED "1,0,0,0")
    set(RC_TEXT "${text}")
    set(RC_FILE "${name}.dll")
    set(RC_DESCRIPTION "Fixture program file")
    configure_file(${PROJECT_SOURCE_DIR}/resources/demo_cad/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
    add_library(${name} SHARED fixtures/empty_dll.c ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/versions)
    add_dependencies(engine_test ${name})
endfunction()
version_fixture(v2_0 "2.0.0.1")
version_fixture(v1_9 "1.9.3.0")
version_fixture(v5_9 "5.9.0.0")
version_fixture(v6_0 "6.0.0.0")
version_fixture(v6_only "6")
