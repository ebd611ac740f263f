# Makes FOLDER holding COUNT thousand empty files whose names are 150 "n"s
# and a number, and the stamp FOLDER/slow_names.stamp last: a folder that
# takes seconds to look into under Wine. Made by the host, where a new name
# costs nothing; under Wine each new name is first looked for through the
# whole folder.
#   cmake -DFOLDER=<folder> -DTHOUSANDS=<n> -P make_slow_names.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
string(REPEAT "n" 150 stem)
math(EXPR last "${THOUSANDS} - 1")
foreach(k RANGE ${last})
    set(batch)
    foreach(j RANGE 999)
        list(APPEND batch ${FOLDER}/${stem}${k}_${j}.txt)
    endforeach()
    file(TOUCH ${batch})
endforeach()
file(WRITE ${FOLDER}/slow_names.stamp "${THOUSANDS}000 names\n")
