#!/usr/bin/env bash
# Our list box, string list box and tree view against the platform's
# LISTBOX and SysTreeView32, 100,000 items, under the Wine of the Windows
# tree. Each (side, control) is a fresh process; the sides alternate in a
# rotating order, RUNS times (default 5), and the medians are printed with
# the median peak working set. Prints the machine's load first.
#   scripts/bench-lists.sh [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
tree="$here/build/windows"
exe="$tree/tests/gui/controls/lists_bench.exe"
[ -x "$exe" ] || { echo "build it first: scripts/build.sh windows" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# shellcheck source=/dev/null
source "$here/scripts/wine-session.sh"
wine_session_start "$tree"
trap 'wine_session_stop; rm -rf "$out"' EXIT
echo "load: $(uptime)"
for run in $(seq 1 "$runs"); do
    for control in list strings tree; do
        if (( run % 2 )); then order="ours platform"; else order="platform ours"; fi
        for side in $order; do
            "$tree/wine-run.sh" "$exe" "$side" "$control" > "$out/$side.$control.$run" 2>/dev/null || true
        done
    done
done
echo "load: $(uptime)"
python3 - "$out" "$runs" <<'PY'
import statistics, sys, pathlib
out, runs = pathlib.Path(sys.argv[1]), int(sys.argv[2])
def read(side, control):
    ops = {}
    for run in range(1, runs + 1):
        f = out / f"{side}.{control}.{run}"
        if not f.exists(): continue
        for line in f.read_text().split("\n"):
            parts = line.split()
            if len(parts) == 2:
                try: ops.setdefault(parts[0], []).append(float(parts[1]))
                except ValueError: pass
    return ops
for control, ours_name, theirs_name in (("list", "TzfListBox", "LISTBOX"), ("strings", "TzfStringListBox", "LISTBOX"),
                                         ("tree", "TzfTreeView", "SysTreeView32")):
    ours, theirs = read("ours", control), read("platform", control)
    print(f"\n{ours_name} vs {theirs_name} (medians of {runs} runs; ms, peak MiB)")
    print(f"| operation | ours | platform | runs |")
    print(f"|---|---:|---:|---:|")
    for op in list(dict.fromkeys(list(ours) + list(theirs))):
        a, b = ours.get(op, []), theirs.get(op, [])
        fa = f"{statistics.median(a):.1f}" if a else "-"
        fb = f"{statistics.median(b):.1f}" if b else "-"
        print(f"| {op} | {fa} | {fb} | {len(a)}/{len(b)} |")
PY
