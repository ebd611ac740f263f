#!/usr/bin/env bash
# The README's test command: sets up every dependency (once per machine),
# builds both trees and runs every test of both.
#   native  - under AddressSanitizer and UndefinedBehaviorSanitizer, run
#             once the native tree is built
#   windows - under Wine in the tree's private prefix, with a persistent
#             wineserver and an Xvfb display for the run
# Usage: scripts/test.sh [--windows] [--busy CPUS [--loops N]] [-R REGEX]
#   --windows     the Windows tree only
#   --busy CPUS   the Windows tests, with their wineserver and display, run
#                 pinned to the processors CPUS (a taskset list such as 0 or
#                 0,1) beside N busy shell loops (default 3) of the same
#                 priority pinned there too: a busy machine, where a test's
#                 verdict must be the one it gives on an idle one
#   -R REGEX      only the tests whose names match (both trees)
# A full run (both trees, every test) ends by checking that every path and
# test name the README and docs/ quote exists (scripts/check-docs.py).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
root=${DBINST_BUILD_DIR:-$here/build}

native=1 busy= loops=3 select=()
while [ $# -gt 0 ]; do
    case "$1" in
        --windows) native=0 ;;
        --busy) busy=${2:?--busy takes a list of processors}; shift ;;
        --loops) loops=${2:?--loops takes a number}; shift ;;
        -R) select=(-R "${2:?-R takes a regular expression}"); shift ;;
        *) echo "test.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done

"$here/scripts/setup-deps.sh" >/dev/null

verdict=$here/scripts/test-verdict.py
# Builds a tree (the Windows tree builds the native one first). The
# project's own code builds without a warning: one the compiler or linker
# printed making any current file of the trees, in this build or an earlier
# one, fails the run (check-warnings.py).
build_tree() { # <native|windows>
    "$here/scripts/build.sh" "$1"
    python3 "$here/scripts/check-warnings.py" "$here" "$root/native" "$root/$1"
}
# The selected tests of a tree into a JSON list, each of which must have a
# timeout above zero (one without would hang the run). Returns 3 when the
# tree holds no selected test: a selection must match a test in one of
# the trees, or the run fails (test-verdict.py timeouts). Listing a
# Windows program's tests runs it under Wine (--gtest_list_tests); when that
# fails (Wine did not start it), the listing is tried once more as a whole,
# and a second failure fails the run with CTest's message.
list_tests() { # <tree> <list>
    local attempt
    mkdir -p "$1/Testing"
    for attempt in 1 2; do
        if ctest --test-dir "$1" -N --show-only=json-v1 "${select[@]}" >"$2" 2>"$2.err"; then
            python3 "$verdict" timeouts "$2" || return
            return
        fi
        echo "== listing the tests of $1 failed (attempt $attempt of 2):"
        sed 's/^/  /' "$2.err"
    done
    echo "== the tests could not be listed: the run fails"
    return 1
}

# The native tests run on their own, before the Windows tree is built: a
# sanitized test program faults in pages by the million, and beside them
# Wine's programs started ten times slower (listing the Windows tests took
# 126 s instead of 17 s on two cores), more than their processor time was
# worth. Their verdict joins the Windows tests' one at the end.
native_status=0 native_selected=0
if [ "$native" = 1 ]; then
    echo "== native tree"
    build_tree native
    listed=0
    list_tests "$root/native" "$root/native/Testing/test-list.json" || listed=$?
    case "$listed" in
        0) native_selected=1 ;;
        3) echo "== no native test matches the selection" ;;
        *) exit 1 ;;
    esac
fi
if [ "$native" = 1 ] && [ "$native_selected" = 1 ]; then
    echo "== native tests"
    report="$root/native/Testing/test-run.xml"
    rm -rf "$report" "$report.log" "$root/native/Testing/launches"
    ctest --test-dir "$root/native" --output-on-failure --no-tests=error -j "$jobs" --output-junit "$report" "${select[@]}" \
        | tee "$report.log" || native_status=${PIPESTATUS[0]}
    # Judged as the Windows tests are: CTest's exit status alone passes a
    # disabled test.
    python3 "$verdict" native "$root/native/Testing/test-list.json" "$report" "$report.log" \
        || { [ "$native_status" != 0 ] || native_status=1; }
fi

echo "== windows tree"
build_tree windows
tree="$root/windows"
# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
stop_all() {
    stop_busy_cores
    wine_session_stop
}
trap stop_all EXIT

# The run's end: the native tests' verdict joins the Windows tests' one
# (<status>, 0 when they passed), and a run where both passed checks the
# docs.
finish() { # <status>
    local status=$1
    if [ "$native_status" != 0 ]; then
        echo "== the native tests did not all pass (above): the run fails"
        [ "$status" != 0 ] || status=$native_status
    fi
    [ "$status" != 0 ] || check_docs
    exit "$status"
}
if [ -n "$busy" ]; then
    # This shell first, so that everything the session starts is pinned.
    taskset -pc "$busy" $$ >/dev/null
    jobs=$(nproc)
    # A test may get as little as one (loops+1)th of a core: its timeout,
    # which is there to catch a hang, grows as much (cmake/Testing.cmake).
    export DBINST_TEST_TIMEOUT_SCALE=$((loops + 1))
fi
wine_session_start "$tree" 2
echo "Wine session: prefix $WINEPREFIX, display $DISPLAY; window screens on displays $DBINST_SCREEN1_DISPLAY and $DBINST_SCREEN2_DISPLAY"

check_docs() {
    if [ "$native" = 1 ] && [ ${#select[@]} = 0 ] && [ -z "$busy" ]; then
        echo "== the README and docs/"
        python3 "$here/scripts/check-docs.py" "$root"
    fi
}
# Two more tests at a time than processors: the window tests take turns on
# the two window screens, and mostly wait on Wine and their windows; with a
# test a processor, the two screens' turns held both slots of two cores
# while a thousand short tests waited (the slots' time was the run's time).
windows_jobs=$((jobs + 2))
# One CTest run of the Windows tree, writing its JUnit report <report> and
# what it printed to <report>.log (the ones of an earlier run removed
# first: the verdict reads only this run's). A run that ended without a
# report ran no test: a program's listing failed under Wine. It is started
# once more as a whole.
run_windows() { # <report> [ctest arguments...]
    local report=$1 attempt status
    shift
    for attempt in 1 2; do
        rm -rf "$report" "$report.log" "$tree/Testing/launches"
        status=0
        ctest --test-dir "$tree" --output-on-failure --no-tests=error -j "$windows_jobs" --output-junit "$report" "$@" \
            | tee "$report.log" || status=${PIPESTATUS[0]}
        [ -f "$report" ] && return "$status"
        echo "== CTest ended (exit $status) without running the tests, its message above (attempt $attempt of 2)"
    done
    return 1
}
# The run passes only when every selected test ran to its end and passed
# in this run (scripts/test-verdict.py, scripts/test-case.sh). Wine now and
# then fails to start a process (about once in a few thousand launches,
# gone when run again): a GoogleTest program that never ran its first line
# left no start mark, and wine-run.sh says so. Only such tests are run once
# more, and then must pass; a test that ran and failed, crashed, timed out,
# or did not run fails the run.
list="$tree/Testing/test-list.json"
windows_selected=0
list_tests "$tree" "$list" || windows_selected=$?
case "$windows_selected" in
    0) ;;
    3) if [ "$native" = 1 ] && [ "$native_selected" = 1 ]; then
           echo "== no Windows test matches the selection: the native ones ran"
           finish 0
       fi
       echo "== the selection holds no test in either tree: the run fails (is the -R expression right?)"
       exit 1 ;;
    *) exit 1 ;;
esac
# The busy loops start once the tests are listed: listing starts every test
# program of the tree (the selected tests' and all others') under Wine, and
# the run then reuses that listing. What must hold on a busy machine is the
# tests' verdict; listing there took longer than the tests.
if [ -n "$busy" ]; then
    keep_cores_busy "$busy" "$loops"
fi
junit="$tree/Testing/test-run.xml"
rerun="$tree/Testing/test-rerun.txt"
status=0
run_windows "$junit" "${select[@]}" || status=$?
judged=0
python3 "$verdict" first "$list" "$junit" "$junit.log" "$rerun" || judged=$?
if [ "$judged" = 0 ]; then
    if [ "$status" != 0 ]; then
        echo "== CTest failed (exit $status) though every test passed: the run fails"
    fi
    finish "$status"
fi
[ "$judged" = 10 ] || finish 1
echo "== $(wc -l <"$rerun") were never started by Wine (they left no start mark), run once more:"
sed 's/^/  /' "$rerun"
regex=$(sed 's/[][\\.^$*+?(){}|]/\\&/g; s/.*/^&$/' "$rerun" | paste -sd'|')
again="$tree/Testing/test-rerun.xml"
status=0
run_windows "$again" -R "$regex" || status=$?
python3 "$verdict" again "$list" "$again" "$again.log" "$rerun" || finish 1
[ "$status" = 0 ] || echo "== CTest failed (exit $status): the run fails"
finish "$status"
