# Finishes one demo database at build time (cmake -P):
#   -DSTAGE=<folder with the database's content>
#   -DTEMPLATE=<description.ini.in>  -DOUT_INI=<description to write>
# TARGETSIZE is the number of bytes the archive unpacks to: the sum of the
# content's file sizes.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${STAGE}/*")
set(TARGETSIZE 0)
foreach(f IN LISTS files)
    file(SIZE "${f}" size)
    math(EXPR TARGETSIZE "${TARGETSIZE} + ${size}")
endforeach()
configure_file("${TEMPLATE}" "${OUT_INI}" @ONLY NEWLINE_STYLE CRLF)
