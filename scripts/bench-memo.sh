#!/usr/bin/env bash
# What the memo costs with 100,000 rows against the platform's multi-line
# edit control holding the same text, each in a real window under the
# Windows tree's Wine prefix: loading, a repaint, a key and Backspace in a
# middle row and in the widest one, End on a row of 100,000 characters and
# a key with word wrap at 3,000 lines (tests/gui/controls/memo_bench.cpp).
# "ours" and "edit", each run a process of its own, in rotating order.
# Medians of RUNS rounds (default 7, or the first argument; at least 5),
# peak memory and the load: scripts/bench-lib.sh. Not part of the tests.
#   scripts/bench-memo.sh [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
runs=${1:-${RUNS:-7}}
bench="$tree/bench-memo"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target memo_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
bench_command() { cmd=("$tree/wine-run.sh" "$tree/tests/gui/controls/memo_bench.exe" "$1"); }

bench_rounds "ours edit" memo
bench_table "bench-memo: TzfMemo (ours) against the multi-line EDIT control (edit), 100,000 rows"
