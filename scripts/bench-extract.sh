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
# blocks and a real message pump. The two commands of a comparison take
# turns in rotating order (A B, B A, A B, ...) after one warm-up of each;
# the figures are medians of RUNS runs (default 5), the ratios medians of
# the ratios of each pair, so that a shared machine's drift hits both sides.
# Wall times are of whole processes (Wine's start included; both sides pay
# it); "in-process" times run from the process's creation to the end of the
# work (ours from GetProcessTimes, the console's its own "Global Time" of
# -bt), so they leave out Wine's start but keep each program's own; "step"
# is ours' ExtractArchive or ResourceToFile alone (the console's in-process
# time again). Peak memory is the largest resident set of the Wine process.
# The machine's load averages are printed before and after each comparison.
# Not part of the tests.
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
bench_exe="$tree/tests/installer/file_services_bench.exe"
# Wine starts a program in its working folder: T: is the build tree.
cd "$tree"

# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"

for mb in "${sizes[@]}"; do
    rm -rf "$bench/src"
    /usr/lib/wine/wine64 "$bench_exe" payload 'T:\bench\src' "$mb" >/dev/null
    echo "== payload shaped like a catalogue database: $(du -sm "$bench/src" | cut -f1) MB in $(find "$bench/src" -type f | wc -l) files"
    for packing in $packings; do
        args=()
        [ "$packing" = demo ] && args=("${demo_packing[@]}")
        rm -f "$bench/bench.7z"
        (cd "$bench/src" && 7zz a -bd -bso0 -t7z -pkwiat_zielonej_lampki -mhe=on "${args[@]}" "$bench/bench.7z" .)
        echo "-- extraction, $packing packing${args:+ (${args[*]})}: archive $(du -m "$bench/bench.7z" | cut -f1) MB;" \
             "A = installer's ExtractArchive, B = 7-Zip console"
        echo "  before: $(load)"
        compare ours console 'rm -rf "$bench/out"' \
            -- "$bench_exe" extract 'T:\bench\bench.7z' 'T:\bench\out\ours' \
            -- "$bench/7zz.exe" x -y -bd -bt -pkwiat_zielonej_lampki -o'T:\bench\out\console' 'T:\bench\bench.7z'
        echo "  after:  $(load)"
        # Both trees once more, compared with each other and the source.
        rm -rf "$bench/out"
        run "$bench_exe" extract 'T:\bench\bench.7z' 'T:\bench\out\ours' >/dev/null
        /usr/lib/wine/wine64 "$bench_exe" compare 'T:\bench\out\ours' 'T:\bench\src' | tr -d '\r' | sed 's/^/  /'
        rm -rf "$bench/out"
    done

    # The resource copy, of the demo-packed archive (COPY=0 leaves it out;
    # scripts/bench-copy.sh measures it at fixed sizes).
    rm -f "$bench/bench.7z"
    [ "${COPY:-1}" = 1 ] || continue
    (cd "$bench/src" && 7zz a -bd -bso0 -t7z -pkwiat_zielonej_lampki -mhe=on "${demo_packing[@]}" "$bench/bench.7z" .)
    compare_copy "$bench/bench.7z"
    rm -f "$bench/bench.7z"
done
rm -rf "$bench/src"
