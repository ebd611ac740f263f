#!/usr/bin/env bash
# Our list box, string list box and tree view against the platform's
# LISTBOX and SysTreeView32, 100,000 items, under the Windows tree's Wine
# prefix (tests/gui/controls/lists_bench.cpp): for each control ("list",
# "strings", "tree"), our side ("ours") and the platform's ("platform"),
# each run a process of its own, in rotating order. Medians of RUNS rounds
# (default 5, or the first argument), peak memory and the load:
# scripts/bench-lib.sh. Not part of the tests.
#   scripts/bench-lists.sh [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
runs=${1:-${RUNS:-5}}
bench="$tree/bench-lists"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target lists_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
bench_command() { cmd=("$tree/wine-run.sh" "$tree/tests/gui/controls/lists_bench.exe" "$1" "$2"); }

bench_rounds "ours platform" "list strings tree"
bench_table "bench-lists: TzfListBox (list), TzfStringListBox (strings) and TzfTreeView (tree) against LISTBOX and SysTreeView32, 100,000 items"
