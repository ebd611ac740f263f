#!/usr/bin/env bash
# The installation's DWX pass against plain reading and writing of the same
# files, under the Windows tree's Wine prefix, in a folder of its own under
# the build tree (build/windows/bench-dwx): a folder of FILES (default 3000)
# version 204 drawings, made anew before every timed run, then one of
#   pass     the installer's DowngradeDwxInFolder (load, save as 203 safely)
#   rewrite  each file read, then written back under its own name (created
#            anew), as a program saves a file in place: no safety
#   inplace  each file opened once, read, written over its own bytes,
#            closed: no safety, and none of the file system's care for a
#            file replaced or truncated (ext4 writes such a file's new data
#            out at once), the floor of reading and writing the files
#   safe     each file read, written to a new file beside it, renamed over it
# The four take turns in rotating order after one warm-up each, one process
# a run; the table (scripts/bench-lib.sh) gives the medians of RUNS rounds
# (default 5): "step" (the walk and the files, measured inside the
# process), "process" (from the process's creation), the whole process and
# its peak memory, and the ratios of the pass to each other way, round by
# round. The machine's load is given before and after. Not part of the
# tests.
#   RUNS=5 scripts/bench-dwx.sh [files]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-3000}
runs=${RUNS:-5}
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
bench="$tree/bench-dwx"
"$here/scripts/build.sh" windows --target dwx_pass_bench >/dev/null
exe="$tree/tests/installer/dwx_pass_bench.exe"

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
folder='T:\bench-dwx\drawings'
bench_prep() { "$tree/wine-run.sh" "$exe" make "$folder" "$2"; }
bench_command() { cmd=("$tree/wine-run.sh" "$exe" "$1" "$folder"); }

bench_rounds "pass rewrite inplace safe" "$files"
bench_table "bench-dwx: $files drawings of version 204, $(du -sm "$bench/drawings" | cut -f1) MB (pass = DowngradeDwxInFolder)"
# A pass leaves no scratch folder and no temporary file behind.
bench_run pass "$files" check
left=$(find "$bench/drawings" -mindepth 1 \( -iname '~dwxpass.tmp' -o -name '*.tmp' -o -name '*.~new' \) | wc -l)
[ "$left" = 0 ] || bench_fail "a pass left $left temporary entries in the folder"
echo "A pass leaves no temporary entry in the folder."
