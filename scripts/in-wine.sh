#!/usr/bin/env bash
# Runs one command by hand inside a Wine session of the Windows tree, with or
# without a display: the tree's prefix, a persistent wineserver and, when
# DISPLAY is unset, an Xvfb display of its own (scripts/wine-session.sh).
# Everything the session started is stopped afterwards.
#
# Usage: scripts/in-wine.sh PROGRAM.exe [ARGS...]
#        scripts/in-wine.sh COMMAND [ARGS...]
#   PROGRAM.exe  a program of the Windows tree, started by the tree's
#                wine-run.sh (by its T: path, from a folder on T:)
#   COMMAND      any other command, run in the session as it is: a CTest
#                run of the Windows tree, the tree's wine-run.sh, a shell
# Its exit code is the command's.
#
# A bare `wine-run.sh` or `ctest --test-dir build/windows` needs a display and
# starts a wineserver for every program; this works the same either way.
# The tree is build/windows of the checkout, or $DBINST_BUILD_DIR/windows.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# = 0 ]; then
    echo "usage: scripts/in-wine.sh PROGRAM.exe|COMMAND [ARGS...]" >&2
    exit 2
fi
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
if [ ! -x "$tree/wine-run.sh" ]; then
    echo "in-wine.sh: $tree is no built Windows tree: run scripts/build.sh windows first" >&2
    exit 1
fi
tree=$(cd "$tree" && pwd)

command=("$@")
case "$1" in
    *.exe|*.EXE)
        # wine-run.sh reaches a program through drive T:, the build tree;
        # the host's other folders are no drive of the prefix.
        program=$(realpath -m -- "$1")
        case "$program" in
            "$tree"/*) ;;
            *) echo "in-wine.sh: $1 is not inside the build tree $tree: Wine reaches no program outside it" >&2
               exit 1 ;;
        esac
        if [ ! -f "$program" ]; then
            echo "in-wine.sh: $1 does not exist: build it first (scripts/build.sh windows)" >&2
            exit 1
        fi
        command=("$tree/wine-run.sh" "${command[@]}") ;;
esac

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
# A CTest run may select window tests of both window screens
# (cmake/Testing.cmake); a program started by hand needs none.
screens=0
[ "$(basename -- "$1")" = ctest ] && screens=2
wine_session_start "$tree" "$screens"
set +e
"${command[@]}"
code=$?
set -e
exit "$code"
