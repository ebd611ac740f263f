#!/usr/bin/env bash
# The installer's resource copy against a plain copy, under the Windows
# tree's Wine prefix: for each size, a file of that many MiB of random bytes
# (a packed archive does not compress), carried as a resource of a library
# linked as the installer is, copied out by MyFileOp::ResourceToFile with
# both bars, the progress channel and a message pump ("copy"), against a
# plain copy of the same file in 32 KB reads and writes ("plain"). Each run
# starts with the previous run's output written out (sync) and removed.
# Rotating order, medians, peak memory and the load: scripts/bench-lib.sh.
# The copy's "read_library_file" says whether it read the library's file
# (1) or fell back to its mapped resource (0); one more copy is compared
# with the source byte for byte. Not part of the tests.
#   RUNS=5 scripts/bench-copy.sh [MiB ...]      default: 400 1024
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
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
exe="$tree/tests/installer/file_services_bench.exe"

bench_prep() { rm -f "$bench/copy.out" "$bench/plain.out"; sync; }
bench_command() {
    case $1 in
        copy) cmd=("$tree/wine-run.sh" "$exe" copy 'T:\bench-copy\payload.dll' 'T:\bench-copy\copy.out') ;;
        plain) cmd=("$tree/wine-run.sh" "$exe" plaincopy 'T:\bench-copy\source.bin' 'T:\bench-copy\plain.out') ;;
    esac
}

for mib in "${sizes[@]}"; do
    head -c $((mib << 20)) /dev/urandom > "$bench/source.bin"
    bench_resource_dll "$bench/source.bin" "$bench/payload.dll"
    bench_rounds "copy plain" "${mib}MiB"
    bench_table "bench-copy: resource copy of $mib MiB (copy = MyFileOp::ResourceToFile, plain = 32 KB reads and writes)"
    bench_run copy "${mib}MiB" check
    cmp "$bench/copy.out" "$bench/source.bin" || bench_fail "the copy of $mib MiB differs from its source"
    echo "The copy is identical to its source."
    echo
    rm -f "$bench/source.bin" "$bench/payload.dll" "$bench/copy.out" "$bench/plain.out"
done
