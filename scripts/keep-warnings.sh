#!/usr/bin/env bash
# keep-warnings.sh COMMAND...
# The launcher of every compile and link of the trees (scripts/build.sh sets
# it, before ccache on compiles): runs COMMAND and keeps what it printed on
# stderr in OUTPUT.warnings beside the file it makes (its -o), so that
# scripts/check-warnings.py sees a warning however long ago, and by whichever
# build, the output was made. The text still goes to stderr unchanged, and
# the exit status is the command's.
#
# The file is written on every run, empty when the command was quiet, so a
# clean rebuild clears an old warning; ccache replays a cached compile's
# stderr, so a cache hit writes it too. A command that fails leaves none: its
# output is made again by the next build, which writes it then.
#
# It runs for every compile: bash's own redirections only, and no other
# program started when the command printed nothing.
out= prev=
for arg; do
    if [ "$prev" = -o ]; then
        out=$arg
    else
        case $arg in -o?*) out=${arg#-o} ;; esac
    fi
    prev=$arg
done
[ -n "$out" ] || exec "$@"

kept=$out.warnings
status=0
"$@" 2>"$kept" || status=$?
if [ -s "$kept" ]; then
    cat "$kept" >&2
fi
if [ "$status" != 0 ]; then
    rm -f "$kept"
fi
exit "$status"
