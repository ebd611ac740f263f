#!/usr/bin/env bash
# The installer's data path against plain tools, under the Windows tree's
# Wine prefix, on payloads shaped like a catalogue database (35 % one
# database file, 25 % pictures of 256 KB, 25 % descriptions of 1 MB, 15 %
# small files: about 1,080 files at 100 MB, 4,340 at 400 MB and 11,100 at
# 1 GB; file_services_bench payload makes them):
#   - MyFileOp::ExtractArchive against 7-Zip's own Windows console (built
#     from the same Debian source) on the same archive, once packed as the
#     demo payload is (1 MB dictionary, 1 MB blocks) and once with 7-Zip's
#     default packing (large dictionary and blocks);
#   - MyFileOp::ResourceToFile of the archive, carried as a resource of a
#     payload library, against a plain copy of the same bytes in 32 KB reads
#     and writes.
# Ours runs as the installation runs: both bars, the shared-memory progress
# blocks and a real message pump. Each table compares two sides, one
# process a run, in rotating order after one warm-up of each, as medians
# of RUNS rounds (default 5) with the ratios' medians round by round
# (scripts/bench-lib.sh). "wall_time" is the whole process (Wine's start
# included; both sides pay it); "process" runs from the process's creation
# to the end of the work (ours from GetProcessTimes, the console's its own
# "Global Time" of -bt), so it leaves out Wine's start but keeps each
# program's own; "step" is ours' ExtractArchive or ResourceToFile alone
# (the console's "Global Time" again). "peak_memory" is the largest
# resident set of the Wine process. Each extraction is checked once more:
# our tree compared with the source, file by file. Not part of the tests.
#   scripts/bench-extract.sh [megabytes ...]      default: 100 400 1024
#   RUNS=7 PACKINGS="demo" COPY=0 scripts/bench-extract.sh 100
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 400 1024)
runs=${RUNS:-5}
packings=${PACKINGS:-demo default}
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
bench="$tree/bench"
jobs=${JOBS:-4}
# The demo payload's packing (resources/payload/CMakeLists.txt).
demo_packing=(-m0=LZMA2:d=1m:c=1m)

cache=$("$here/scripts/setup-deps.sh" | tail -n 1)
"$here/scripts/build.sh" windows --target file_services_bench >/dev/null

# ---------------------------------------------------------------- 7-Zip's console
src=$(sed -n 's/^set(DBINST_7Z_SOURCE "\(.*\)")$/\1/p' "$cache/deps.cmake")
console="$(dirname "$src")/alone2/7zz.exe"
if [ ! -f "$console" ]; then
    echo "building 7-Zip's console (Bundles/Alone2) once, into $(dirname "$console")"
    work=$(mktemp -d "$(dirname "$src")/alone2-build.XXXXXX")
    cp -r "$src/." "$work/"
    (cd "$work/CPP/7zip/Bundles/Alone2" && make -s -j"$jobs" -f makefile.gcc IS_MINGW=1 DISABLE_RAR=1 IS_X64=1 \
        CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
        RC="x86_64-w64-mingw32-windres --target=pe-x86-64" >/dev/null)
    built=$(find "$work/CPP/7zip/Bundles/Alone2" -name '7zz.exe' | head -n 1)
    [ -n "$built" ] || { echo "7zz.exe was not built" >&2; exit 1; }
    mkdir -p "$(dirname "$console")"
    cp "$built" "$console.tmp" && mv "$console.tmp" "$console"
    rm -rf "$work"
fi

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench/out"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
cp "$console" "$bench/7zz.exe"
exe="$tree/tests/installer/file_services_bench.exe"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"

# Sides: ours and console (extraction, the case the packing), copy and
# plain (the resource copy of the demo-packed archive), verify (ours once
# more, then its tree compared with the source).
bench_prep() { rm -rf "$bench/out" "$bench/copy.out" "$bench/plain.out"; sync; }
bench_command() {
    case $1 in
        ours) cmd=("$tree/wine-run.sh" "$exe" extract "T:\\bench\\$2.7z" 'T:\bench\out\ours') ;;
        console) cmd=("$tree/wine-run.sh" "$bench/7zz.exe" x -y -bd -bt -pkwiat_zielonej_lampki \
            -o'T:\bench\out\console' "T:\\bench\\$2.7z") ;;
        copy) cmd=("$tree/wine-run.sh" "$exe" copy 'T:\bench\payload.dll' 'T:\bench\copy.out') ;;
        plain) cmd=("$tree/wine-run.sh" "$exe" plaincopy 'T:\bench\demo.7z' 'T:\bench\plain.out') ;;
        verify) cmd=(bash -c '"$1" "$2" extract "$3" "$4" >/dev/null && "$1" "$2" compare "$4" "$5"' verify
            "$tree/wine-run.sh" "$exe" "T:\\bench\\$2.7z" 'T:\bench\out\ours' 'T:\bench\src') ;;
    esac
}
# 7-Zip's console says "Global Time = <s>" with -bt.
bench_filter() {
    if [ "$1" = console ]; then
        sed -n 's/^Global *Time *= *\([0-9.]*\).*/\1/p' | awk '{ printf "step %.3f ms\nprocess %.3f ms\n", $1 * 1000, $1 * 1000 }'
    else
        cat
    fi
}

for mb in "${sizes[@]}"; do
    rm -rf "$bench/src" "$bench"/*.7z
    "$tree/wine-run.sh" "$exe" payload 'T:\bench\src' "$mb" >/dev/null
    desc="a payload shaped like a catalogue database, $(du -sm "$bench/src" | cut -f1) MB in $(find "$bench/src" -type f | wc -l) files"
    names=""
    for packing in $packings; do
        args=()
        [ "$packing" = demo ] && args=("${demo_packing[@]}")
        (cd "$bench/src" && 7zz a -bd -bso0 -t7z -pkwiat_zielonej_lampki -mhe=on "${args[@]}" "$bench/$packing.7z" .)
        names="$names $packing: archive $(du -m "$bench/$packing.7z" | cut -f1) MB${args:+ (${args[*]})};"
    done
    bench_rounds "ours console" "$packings"
    bench_table "bench-extract: extraction of $desc (ours = MyFileOp::ExtractArchive, console = 7-Zip's console; packing${names%;})"
    for packing in $packings; do
        bench_run verify "$packing" check
        echo "Ours, $packing packing: $(sed -n 's/^identical_files \([0-9]*\).*/\1/p' "$bench/said.txt") files identical to the source."
    done
    echo
    rm -rf "$bench/out"
    rm -f "$bench/default.7z"

    # The resource copy, of the demo-packed archive (COPY=0 leaves it out;
    # scripts/bench-copy.sh measures it at fixed sizes).
    if [ "${COPY:-1}" = 1 ]; then
        [ -f "$bench/demo.7z" ] || (cd "$bench/src" && 7zz a -bd -bso0 -t7z -pkwiat_zielonej_lampki -mhe=on \
            "${demo_packing[@]}" "$bench/demo.7z" .)
        bench_resource_dll "$bench/demo.7z" "$bench/payload.dll"
        bench_rounds "copy plain" "$(du -m "$bench/demo.7z" | cut -f1)MB"
        bench_table "bench-extract: resource copy of the demo-packed archive of $desc (copy = MyFileOp::ResourceToFile, plain = 32 KB reads and writes)"
        bench_run copy check check
        cmp "$bench/copy.out" "$bench/demo.7z" || bench_fail "the copy differs from the archive"
        echo "The copy is identical to the archive."
        echo
        rm -f "$bench/payload.dll" "$bench/copy.out" "$bench/plain.out"
    fi
    rm -f "$bench"/*.7z
done
rm -rf "$bench/src"
