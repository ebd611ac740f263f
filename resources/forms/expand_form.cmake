# Puts binary files into a form text as hexadecimal property values: every
# "{@NAME@}" becomes "{...}" holding the bytes of DIR/NAME (a picture, or a
# style sheet the form converter has made binary), on one line.
#
# Lines starting with "//" are comments of the form text and are dropped.
#
#   cmake -DIN=form.txt -DOUT=expanded.txt -DDIR=folder -P expand_form.cmake
file(READ ${IN} text)
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "" text "${text}")
string(REGEX MATCHALL "{@[^@]+@}" markers "${text}")
list(REMOVE_DUPLICATES markers)
foreach(marker IN LISTS markers)
    string(REGEX REPLACE "^{@(.+)@}$" "\\1" name "${marker}")
    if(NOT EXISTS ${DIR}/${name})
        message(FATAL_ERROR "${IN}: ${name} is not in ${DIR}")
    endif()
    file(READ ${DIR}/${name} hex HEX)
    string(TOUPPER "${hex}" hex)
    string(REPLACE "${marker}" "{\n${hex}}" text "${text}")
endforeach()
file(WRITE ${OUT} "${text}")
