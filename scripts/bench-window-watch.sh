#!/usr/bin/env bash
# What the GUI library's watch on the thread's windows costs a program that
# moves and sizes its windows (tests/gui/controls/window_watch_bench.cpp):
# 6,020 SetWindowPos calls on a plain form with no scene made ("noscene"),
# with a form holding a scene and nothing open ("scene"), and with a combo
# box's list open ("list"), each run a process of its own, in rotating
# order, under the Windows tree's Wine prefix. Medians of RUNS rounds
# (default 5, or the first argument), peak memory and the load:
# scripts/bench-lib.sh. Not part of the tests.
#   scripts/bench-window-watch.sh [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
runs=${1:-${RUNS:-5}}
bench="$tree/bench-window-watch"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target window_watch_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
bench_command() { cmd=("$tree/wine-run.sh" "$tree/tests/gui/controls/window_watch_bench.exe" "$1"); }

bench_rounds "noscene scene list" "moves"
bench_table "bench-window-watch: a form moved and sized 6,020 times with no scene (noscene), with a scene and nothing open (scene), with a combo box's list open (list)"
