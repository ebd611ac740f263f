#!/usr/bin/env bash
# The README's test command: sets up every dependency (once per machine),
# builds both trees and runs every test of both.
#   native  - under AddressSanitizer and UndefinedBehaviorSanitizer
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

if [ "$native" = 1 ]; then
    echo "== native tree"
    "$here/scripts/build.sh" native
    ctest --test-dir "$root/native" --output-on-failure -j "$jobs" "${select[@]}"
fi

echo "== windows tree"
"$here/scripts/build.sh" windows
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
if [ -n "$busy" ]; then
    # This shell first, so that everything the session starts is pinned.
    taskset -pc "$busy" $$ >/dev/null
    jobs=$(nproc)
    keep_cores_busy "$busy" "$loops"
fi
wine_session_start "$tree"
echo "Wine session: prefix $WINEPREFIX, display $DISPLAY"

# Wine now and then fails to start a process (about once in a few thousand
# launches, gone when run again): the test ends at once having printed
# nothing, or nothing but Wine's own complaint. Only such a test is run
# once more; a test that ran and failed fails the run.
check_docs() {
    if [ "$native" = 1 ] && [ ${#select[@]} = 0 ] && [ -z "$busy" ]; then
        echo "== the README and docs/"
        python3 "$here/scripts/check-docs.py" "$root"
    fi
}
junit="$tree/Testing/test-run.xml"
status=0
ctest --test-dir "$tree" --output-on-failure -j "$jobs" --output-junit "$junit" "${select[@]}" || status=$?
if [ "$status" = 0 ]; then
    check_docs
    exit 0
fi
unstarted=$(python3 - "$junit" <<'PY'
import re, sys, xml.etree.ElementTree as tree
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") not in ("fail", "failed") and case.find("failure") is None:
        continue
    out = "".join(node.text or "" for node in case.iter("system-out"))
    said = [l for l in out.splitlines() if l.strip()]
    if all(re.match(r"(wine: |[0-9a-f]{4}:(err|fixme|warn):)", l) for l in said):
        print(case.get("name"))
PY
)
failed=$(python3 - "$junit" <<'PY'
import sys, xml.etree.ElementTree as tree
print(sum(1 for c in tree.parse(sys.argv[1]).getroot().iter("testcase")
          if c.get("status") in ("fail", "failed") or c.find("failure") is not None))
PY
)
[ -n "$unstarted" ] || exit "$status"
count=$(wc -l <<<"$unstarted")
if [ "$count" != "$failed" ]; then
    echo "== $failed failed, $count of them without output: the run fails"
    exit "$status"
fi
echo "== $count failed without output, run once more:"
sed 's/^/  /' <<<"$unstarted"
regex=$(sed 's/[][\\.^$*+?(){}|]/\\&/g; s/.*/^&$/' <<<"$unstarted" | paste -sd'|')
ctest --test-dir "$tree" --output-on-failure -j "$jobs" -R "$regex"
check_docs
