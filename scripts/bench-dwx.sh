#!/usr/bin/env bash
# The installation's DWX pass against plain reading and writing of the same
# files, under the Windows tree's Wine prefix, in a folder of its own under
# the build tree (build/windows/bench-dwx): a folder of FILES (default 3000)
# version 204 drawings, made anew before every timed run, then one of
#   pass    the installer's DowngradeDwxInFolder (load, save as 203 safely)
#   safe    each file read, written to a new file beside it, renamed over it
#   unsafe  each file read and written back in place (no safety at all)
# The three take turns in rotating order after one warm-up each; figures are
# medians of RUNS runs (default 5) of the step's own time, measured inside
# the process; the ratios are medians of the ratios within each round.
# Not part of the tests.   scripts/bench-dwx.sh [files]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-3000}
runs=${RUNS:-5}
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
work="$tree/bench-dwx"
"$here/scripts/build.sh" windows --target dwx_pass_bench >/dev/null
exe="$tree/tests/installer/dwx_pass_bench.exe"

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$work"' EXIT
rm -rf "$work"
mkdir -p "$work"
wine_session_start "$tree"
cd "$tree"
folder='T:\bench-dwx\drawings'
step() { # mode -> seconds
    /usr/lib/wine/wine64 "$exe" make "$folder" "$files" >/dev/null 2>&1
    /usr/lib/wine/wine64 "$exe" "$1" "$folder" 2>/dev/null | tr -d '\r' | sed -n 's/.* seconds=\([0-9.]*\).*/\1/p'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

modes=(pass safe unsafe)
for m in "${modes[@]}"; do step "$m" >/dev/null; done
: > "$work/rounds.txt"
for i in $(seq 0 $((runs - 1))); do
    declare -A t=()
    for k in 0 1 2; do
        m=${modes[$(((i + k) % 3))]}
        t[$m]=$(step "$m")
    done
    echo "${t[pass]} ${t[safe]} ${t[unsafe]}" >> "$work/rounds.txt"
done
echo "DWX pass over $files drawings of version 204, medians of $runs rounds (seconds, inside the process):"
printf '  pass %s  safe anchor %s  unsafe anchor %s\n' \
    "$(cut -d' ' -f1 "$work/rounds.txt" | median)" "$(cut -d' ' -f2 "$work/rounds.txt" | median)" \
    "$(cut -d' ' -f3 "$work/rounds.txt" | median)"
printf '  pass / safe anchor %s, pass / unsafe anchor %s\n' \
    "$(awk '{ printf "%.4f\n", $1 / $2 }' "$work/rounds.txt" | median)" \
    "$(awk '{ printf "%.4f\n", $1 / $3 }' "$work/rounds.txt" | median)"
# A pass leaves no scratch folder and no temporary file behind.
left=$(find "$work/drawings" -mindepth 1 \( -name '~*' -o -name '*.tmp' -o -name '*.~new' \) | wc -l)
echo "  temporary entries left in the folder: $left"
