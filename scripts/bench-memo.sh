#!/usr/bin/env bash
# What the memo costs with 100,000 rows against the platform's multi-line
# edit control holding the same text, each in a real window under the
# Windows tree's Wine prefix: loading, a repaint, a key and Backspace in a
# middle row and in the widest one, End on a row of 100,000 characters and
# a key with word wrap at 3,000 lines (see tests/gui/controls/memo_bench.cpp).
# The two run one after the other in rotating order, each run a process of
# its own; the medians of the runs are printed with the peak working sets
# and the machine's load before and after. Not part of the tests.
# Usage: scripts/bench-memo.sh [runs per control, at least 5]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
runs="${1:-7}"
if [ "$runs" -lt 5 ]; then runs=5; fi

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target memo_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$tree"
out=$(mktemp -d)
echo "load before: $(uptime)"
for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then order="ours edit"; else order="edit ours"; fi
    for which in $order; do
        "$tree/wine-run.sh" "$tree/tests/gui/controls/memo_bench.exe" "$which" | tr -d '\r' >"$out/$which.$i"
    done
done
echo "load after:  $(uptime)"
echo
python3 - "$out" "$runs" <<'PY'
import statistics, sys, os
out, runs = sys.argv[1], int(sys.argv[2])
table = {}
order = []
for which in ("ours", "edit"):
    for i in range(runs):
        for line in open(os.path.join(out, f"{which}.{i}")):
            parts = line.split()
            if len(parts) < 3 or parts[2] not in ("ms", "MB"):
                continue
            if parts[0] not in order:
                order.append(parts[0])
            table.setdefault((parts[0], which), []).append(float(parts[1]))
print(f"medians of {runs} runs each (ms; peak working set in MB)")
print(f"{'operation':<14}{'memo':>12}{'edit control':>14}{'ratio':>8}")
for op in order:
    ours = statistics.median(table.get((op, "ours"), [float("nan")]))
    edit = statistics.median(table.get((op, "edit"), [float("nan")]))
    print(f"{op:<14}{ours:>12.1f}{edit:>14.1f}{ours / edit if edit else float('nan'):>8.2f}")
PY
rm -rf "$out"
