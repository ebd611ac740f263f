# Fails when a program imports a DLL outside a given set: the DLLs Wine
# loads before the program's entry are part of its start-up. Run with
# cmake -P:
#   OBJDUMP  the toolchain's objdump
#   EXE      the program
#   ALLOWED  the DLL names it may import, separated by commas (any case)
cmake_minimum_required(VERSION 3.16)
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()
string(TOLOWER "${ALLOWED}" allowed)
string(REPLACE "," ";" allowed "${allowed}")
string(REGEX MATCHALL "DLL Name: [^\n\r]+" lines "${headers}")
set(extra)
foreach(line IN LISTS lines)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST allowed)
        list(APPEND extra ${dll})
    endif()
endforeach()
if(extra)
    message(FATAL_ERROR "${EXE} imports ${extra} at start-up; link it as a delay-import library "
                        "(app/CMakeLists.txt) or load it on first use")
endif()
list(LENGTH lines count)
message(STATUS "${count} DLLs imported, all expected")
