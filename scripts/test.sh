#!/usr/bin/env bash
# The README's test command: sets up every dependency (once per machine),
# builds both trees and runs every test of both.
#   native  - under AddressSanitizer and UndefinedBehaviorSanitizer
#   windows - under Wine in the tree's private prefix, with a persistent
#             wineserver and an Xvfb display for the run
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
root=${DBINST_BUILD_DIR:-$here/build}

"$here/scripts/setup-deps.sh" >/dev/null

echo "== native tree"
"$here/scripts/build.sh" native
ctest --test-dir "$root/native" --output-on-failure -j "$jobs"

echo "== windows tree"
"$here/scripts/build.sh" windows
tree="$root/windows"
# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$tree"
echo "Wine session: prefix $WINEPREFIX, display $DISPLAY"
# Wine now and then fails to start a process (about once in a few thousand
# launches, gone when run again: the test ends at once with no output, or a
# CreateProcess inside a test fails), so a failed test runs once more; the
# first failure's output stays in the log, and a test that fails twice fails
# the run.
ctest --test-dir "$tree" --output-on-failure -j "$jobs" --repeat until-pass:2
