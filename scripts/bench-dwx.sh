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
# The four take turns in rotating order after one warm-up each; figures are
# medians of RUNS rounds (default 5), whole processes (wall, peak memory)
# and the step alone (the walk and the files, measured inside the process);
# the ratios are medians of the ratios within each round. The machine's load
# is printed before and after. Not part of the tests.
#   scripts/bench-dwx.sh [files]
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
cd "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
folder='T:\bench-dwx\drawings'
step() { # mode -> "<wall s> <peak MB> <in-process s> <step s>"
    /usr/lib/wine/wine64 "$exe" make "$folder" "$files" >/dev/null 2>&1
    run "$exe" "$1" "$folder"
}

modes=(pass rewrite inplace safe)
echo "DWX pass over $files drawings of version 204, medians of $runs rounds"
echo "  before: $(load)"
for m in "${modes[@]}"; do step "$m" >/dev/null; done
for m in "${modes[@]}"; do : > "$bench/$m.txt"; done
for i in $(seq 0 $((runs - 1))); do
    for k in 0 1 2 3; do
        m=${modes[$(((i + k) % 4))]}
        step "$m" >> "$bench/$m.txt"
    done
done
echo "  after:  $(load)"
echo "  drawings: $(find "$bench/drawings" -name '*.dwx' | wc -l), $(du -sm "$bench/drawings" | cut -f1) MB"
for m in "${modes[@]}"; do
    printf '  %-8s wall %-8s step %-8s peak MB %s\n' "$m" "$(cut -d' ' -f1 "$bench/$m.txt" | median)" \
        "$(cut -d' ' -f4 "$bench/$m.txt" | median)" "$(cut -d' ' -f2 "$bench/$m.txt" | median)"
done
for anchor in rewrite inplace safe; do
    for col in 1 4; do
        r=$(paste -d' ' "$bench/pass.txt" "$bench/$anchor.txt" | awk -v c=$col '{ printf "%.4f\n", $c / $(c + 4) }' | sort -g)
        printf '  pass / %-7s %-4s ratio %s (rounds %s..%s)\n' "$anchor" "$([ $col = 1 ] && echo wall || echo step)" \
            "$(median <<<"$r")" "$(head -n 1 <<<"$r")" "$(tail -n 1 <<<"$r")"
    done
done
# A pass leaves no scratch folder and no temporary file behind.
step pass >/dev/null
left=$(find "$bench/drawings" -mindepth 1 \( -iname '~dwxpass.tmp' -o -name '*.tmp' -o -name '*.~new' \) | wc -l)
echo "  temporary entries left in the folder: $left"
