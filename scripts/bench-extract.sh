#!/usr/bin/env bash
# The installer's data path on a payload of about 100 MB, against 7-Zip's own
# Windows console built from the same Debian source, both under the Windows
# tree's Wine prefix, on the same archive:
#   1. the archive as resource DB01FULL of a payload library -> a file
#      (MyFileOp::ResourceToFile, chunked, with bars and the progress channel)
#   2. that file extracted by MyFileOp::ExtractArchive, three times
#   3. the same file extracted by 7-Zip's console (Bundles/Alone2), three times
#   4. both trees compared byte by byte, and with the payload's source
# Prints each step's wall time and peak resident memory (of the Wine process,
# measured alike for both), and the ratio of the best times.
# Not part of the tests. Usage: scripts/bench-extract.sh [payload megabytes]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
megabytes=${1:-100}
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
bench="$tree/bench"
jobs=${JOBS:-4}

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

# ---------------------------------------------------------------- payload
# A database-like tree: one large incompressible file, many small ones, and
# text that compresses, together about the size asked for.
rm -rf "$bench"
mkdir -p "$bench/src/Textury" "$bench/out"
half=$((megabytes * 1048576 / 2))
head -c "$half" /dev/urandom > "$bench/src/Baza.fdb"
for i in $(seq -w 1 40); do head -c 262144 /dev/urandom > "$bench/src/Textury/t$i.png"; done
head -c $(((megabytes * 1048576 - half - 40 * 262144) * 3 / 4)) /dev/urandom | base64 > "$bench/src/Baza.ini"
(cd "$bench/src" && 7zz a -bd -bso0 -t7z -pkwiat_zielonej_lampki -mhe=on "$bench/bench.7z" .)
printf 'DB01FULL RCDATA "%s"\n' "$bench/bench.7z" > "$bench/payload.rc"
x86_64-w64-mingw32-windres "$bench/payload.rc" -O coff -o "$bench/payload.o"
x86_64-w64-mingw32-gcc-posix -shared -o "$bench/payload_big.dll" "$here/tests/installer/fixtures/empty_dll.c" "$bench/payload.o"
echo "payload: $(du -sm "$bench/src" | cut -f1) MB in $(find "$bench/src" -type f | wc -l) files," \
     "archive $(du -m "$bench/bench.7z" | cut -f1) MB"

# ---------------------------------------------------------------- runs
# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$tree"
cp "$console" "$bench/7zz.exe"
# Wine starts a program in its working folder: T: is the build tree.
cd "$tree"
# Wall time and peak resident memory of one Wine process, with its output.
measure() { # label program args...
    local label=$1; shift
    /usr/bin/time -f "%e %M" -o "$bench/time.txt" /usr/lib/wine/wine64 "$@" | tr -d '\r' > "$bench/said.txt"
    local secs kb; read -r secs kb < "$bench/time.txt"
    echo "$label: wall ${secs} s, peak resident $((kb / 1024)) MB; $(tr '\n' ' ' < "$bench/said.txt")"
}
bench_exe="$tree/tests/installer/file_services_bench.exe"

measure "resource to file" "$bench_exe" copy 'T:\bench\payload_big.dll' 'T:\bench\copy.7z'
cmp "$bench/copy.7z" "$bench/bench.7z" && echo "the copy is identical to the archive"
ours=() theirs=()
for i in 1 2 3; do
    rm -rf "$bench/out/ours" "$bench/out/console"
    line=$(measure "installer, ExtractArchive" "$bench_exe" extract 'T:\bench\copy.7z' 'T:\bench\out\ours')
    echo "$line"; ours+=("$line")
    line=$(measure "7-Zip console" "$bench/7zz.exe" x -y -bd -bso0 -pkwiat_zielonej_lampki \
        -o'T:\bench\out\console' 'T:\bench\copy.7z')
    echo "$line"; theirs+=("$line")
done
/usr/lib/wine/wine64 "$bench_exe" compare 'T:\bench\out\ours' 'T:\bench\out\console' | tr -d '\r'
# The decoder's memory grows with its threads' packed blocks; with one
# thread the console shows what extraction needs without them.
rm -rf "$bench/out/single"
measure "7-Zip console, one thread" "$bench/7zz.exe" x -y -bd -bso0 -mmt=1 -pkwiat_zielonej_lampki \
    -o'T:\bench\out\single' 'T:\bench\copy.7z'
/usr/lib/wine/wine64 "$bench_exe" compare 'T:\bench\out\ours' 'T:\bench\src' | tr -d '\r'
best() { printf '%s\n' "$@" | sed -n 's/.*wall \([0-9.]*\) s.*/\1/p' | sort -n | head -n 1; }
a=$(best "${ours[@]}"); b=$(best "${theirs[@]}")
echo "best wall times, process start included: installer $a s, 7-Zip console $b s," \
     "ratio $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
# The extracted trees are large; the payload and its archive stay for a look.
rm -rf "$bench/out" "$bench/copy.7z"
