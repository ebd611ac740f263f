# The judge of one test program's run, sourced by the trees' launchers
# (wine-run.sh and native-run.sh, made from the .in files beside this one),
# so that both trees tell passed, skipped and failed by one rule.
#
# A GoogleTest case (a run with --gtest_filter=...) passes only when it ran
# to its end and passed:
#   - the program was reached: it left its start mark
#     (tests/support/test_main.cpp). Without one the program never ran its
#     first line; the Windows launcher says so in a line of its own, the
#     only failure the run gives a second run (scripts/test-verdict.py);
#   - the program exited 0;
#   - GoogleTest ended the run itself: the premature-exit file it makes at
#     its start (TEST_PREMATURE_EXIT_FILE) is gone, so no exit(0) in the
#     middle of a test ended it;
#   - its output says no case failed, and that a case ended: "[       OK ]".
# It skipped, and the launcher exits with CASE_SKIP_CODE (the tests'
# SKIP_RETURN_CODE), when all of that holds but the case said
# "[  SKIPPED ]" instead of "[       OK ]". Anything else is a failure, with
# a line that says why. Other runs (a listing, a demo, a program run by
# hand) are judged by their exit status alone.
#
# Usage, in a launcher:
#   case_begin <scratch folder> <program arguments...>
#       names this run's files below the scratch folder, by the launcher's
#       process number (unique among the launchers running): its output
#       ($case_out) and, for a GoogleTest case, its start mark and
#       premature-exit file ($case_mark, $case_premature: the launcher
#       hands them to the program in DBINST_TEST_START_MARK and
#       TEST_PREMATURE_EXIT_FILE, in the program's own form of a path);
#   case_run <command...>
#       runs the program with its output written to $case_out and shown as
#       it grows: a program ended by its timeout has shown what it printed
#       up to then (the scratch folder is emptied by the next
#       scripts/test.sh run). Sets $case_status;
#   case_end <who>
#       exits with the verdict, <who> naming the launcher in its lines.
# A launch costs a test a handful of processes: on a loaded machine each
# costs tens of milliseconds, and a run starts over two thousand.

CASE_SKIP_CODE=77

case_begin() { # <scratch folder> <program arguments...>
    local scratch=$1 arg
    shift
    case_gtest=0
    for arg in "$@"; do
        case "$arg" in
            --gtest_list_tests) case_gtest=0; break ;;
            --gtest_filter=*) case_gtest=1 ;;
        esac
    done
    [ -d "$scratch" ] || mkdir -p "$scratch"
    case_out=$scratch/$$.out
    case_mark= case_premature=
    if [ "$case_gtest" = 1 ]; then
        case_mark=$scratch/$$.started
        case_premature=$scratch/$$.premature
        rm -f "$case_mark" "$case_premature"
    fi
}

case_run() { # <command...>
    local pid follow
    : >"$case_out"
    # One file for both streams: CTest shows them as one output anyway.
    "$@" <&0 >"$case_out" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null' TERM INT HUP
    # The follower ends once the program has ended and it has shown all
    # the program wrote; it looks for the end every 50 ms.
    tail -q -n +1 -s 0.05 --pid="$pid" -f "$case_out" &
    follow=$!
    case_status=0
    wait "$pid" || case_status=$?
    # A signal to this script ends the wait early: the program's own end
    # is its status.
    while kill -0 "$pid" 2>/dev/null; do
        case_status=0
        wait "$pid" || case_status=$?
    done
    wait "$follow" || true
}

case_end() { # <who>
    local who=$1 status=$case_status
    case_verdict "$who"
    case "$case_why" in
        skipped) status=$CASE_SKIP_CODE ;;
        "") if [ "$status" = "$CASE_SKIP_CODE" ]; then
                # The program's own status must not read as a skip.
                echo "$who: the program exited with $status, which here means a clean skip: counted as a failure" >&2
                status=1
            fi ;;
        *) echo "$case_why" >&2
           [ "$status" != 0 ] || status=1 ;;
    esac
    rm -f "$case_out" "$case_mark" "$case_premature"
    exit "$status"
}

# Sets case_why: empty when the run passed (or is no GoogleTest case: its
# status alone counts), "skipped" for a clean skip, else why it failed.
case_verdict() { # <who>
    local who=$1
    case_why=
    [ "$case_gtest" = 1 ] || return 0
    if [ ! -e "$case_mark" ]; then
        case_why=$(case_not_reached "$who")
    elif [ "$case_status" != 0 ]; then
        return 0 # the program's own failure, which it printed or Wine did
    elif [ -e "$case_premature" ]; then
        case_why="$who: the program exited with status 0 in the middle of its test: GoogleTest never ended the run (its premature-exit file is still there)"
    elif grep -q '^\[  FAILED  \]' "$case_out"; then
        case_why="$who: the program exited with status 0, but its output says a test failed"
    elif grep -q '^\[       OK \]' "$case_out"; then
        return 0
    elif grep -q '^\[  SKIPPED \]' "$case_out"; then
        case_why=skipped
    elif grep -q '^\[==========\] Running' "$case_out"; then
        case_why="$who: no test ran to its end: GoogleTest said of none that it ended (no '[       OK ]' or '[  SKIPPED ]' line; does the filter name a test?)"
    else
        case_why="$who: the program exited with status 0 before GoogleTest ran: no test ran"
    fi
}
