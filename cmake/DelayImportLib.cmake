# Makes a delay-import library for one system DLL from the toolchain's
# import library: every function the import library names, each resolved
# on its first call (the DLL is loaded then) instead of when the process
# starts. Run with cmake -P:
#   NM, DLLTOOL  the toolchain's tools
#   IMPORT_LIB   the toolchain's import library (lib<name>.a)
#   DLL          the DLL's file name
#   OUT          the delay-import library to write (lib<name>.a)
cmake_minimum_required(VERSION 3.16)
foreach(var NM DLLTOOL IMPORT_LIB DLL OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "DelayImportLib.cmake: ${var} is not set")
    endif()
endforeach()
execute_process(COMMAND ${NM} ${IMPORT_LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} could not read ${IMPORT_LIB}")
endif()
# Each function of an import library has its thunk (T name) and its
# address slot (I __imp_name); a name with a slot but no thunk is data,
# which a delay-loaded DLL cannot give.
string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_][A-Za-z0-9_@]*" thunks "${symbols}")
string(REGEX MATCHALL " I __imp_[A-Za-z_][A-Za-z0-9_@]*" slots "${symbols}")
set(code)
foreach(line IN LISTS thunks)
    string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${line}")
    list(APPEND code ${name})
endforeach()
set(exports)
foreach(line IN LISTS slots)
    string(REPLACE " I __imp_" "" name "${line}")
    if(name IN_LIST code)
        list(APPEND exports ${name})
    endif()
endforeach()
list(REMOVE_DUPLICATES exports)
list(LENGTH exports count)
if(count EQUAL 0)
    message(FATAL_ERROR "${IMPORT_LIB} names no function")
endif()
list(JOIN exports "\n" lines)
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(stem ${OUT} NAME_WE)
set(def ${dir}/${stem}.def)
file(WRITE ${def} "LIBRARY ${DLL}\nEXPORTS\n${lines}\n")
execute_process(COMMAND ${DLLTOOL} --input-def ${def} --dllname ${DLL} --output-delaylib ${OUT}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${DLLTOOL} could not make ${OUT}")
endif()
