# Host tools: programs built in the native tree that the build runs (form
# text to binary form stream, demo payload makers). The Windows tree runs
# the native tree's copies, which scripts/build.sh builds first.
#
# dbinst_host_tool(<out-var> <target>) sets <out-var> to the path of the
# tool, usable in add_custom_command(COMMAND ...) and DEPENDS.
set(DBINST_NATIVE_TREE "" CACHE PATH "The native build tree whose host tools the Windows build runs")

function(dbinst_host_tool out target)
    if(DBINST_WINDOWS)
        if(NOT DBINST_NATIVE_TREE)
            message(FATAL_ERROR "The Windows tree needs DBINST_NATIVE_TREE for host tool ${target}")
        endif()
        set(${out} ${DBINST_NATIVE_TREE}/tools/${target} PARENT_SCOPE)
    else()
        set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
    endif()
endfunction()
