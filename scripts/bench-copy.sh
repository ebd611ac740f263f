#!/usr/bin/env bash
# The installer's resource copy against a plain copy, under the Windows
# tree's Wine prefix: for each size, a file of that many MiB of random bytes
# (a packed archive does not compress), carried as a resource of a library
# linked as the installer is, copied out by MyFileOp::ResourceToFile with
# both bars, the progress channel and a message pump, against a plain copy
# of the same file in 32 KB reads and writes. The two take turns in
# rotating order after a warm-up of each; medians of RUNS rounds (default
# 5), whole processes, peak memory beside the time, the load before and
# after (scripts/bench-lib.sh). Says whether the copy read the library's
# file or fell back to its mapped resource. Not part of the tests.
#   scripts/bench-copy.sh [MiB ...]      default: 400 1024
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(400 1024)
runs=${RUNS:-5}
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
bench="$tree/bench-copy"
"$here/scripts/build.sh" windows --target file_services_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
bench_exe="$tree/tests/installer/file_services_bench.exe"
# Wine starts a program in its working folder: T: is the build tree.
cd "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"

for mib in "${sizes[@]}"; do
    head -c $((mib << 20)) /dev/urandom > "$bench/source.bin"
    compare_copy "$bench/source.bin"
    rm -f "$bench/source.bin"
done
