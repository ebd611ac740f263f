# Sourced by the benchmark scripts: Windows programs run as whole Wine
# processes, side by side, in rotating order, and one table of the medians.
#
# The report line. Every line a benchmark program prints on standard output
# is one figure (tests/support/bench_report.h):
#     <operation> <value> <unit>
# the operation one word, the value a decimal number, the unit "ms", "MiB",
# "count" or "%". Anything else on standard output fails the run; what a
# program says besides its figures goes to standard error, and is shown
# when its run fails. A program the project does not build (7-Zip's
# console) has its output turned into report lines by the script's
# bench_filter.
#
# The caller sets $here (the source tree), $bench (a scratch folder) and
# $runs (rounds, at least 5), starts a Wine session and sources this file.
#   bench_rounds "SIDES" "CASES"
#       for each case and side, one warm-up run, then $runs rounds; in
#       round i the sides of each case run in rotating order (A B C, B C A,
#       ...), so that a shared machine's drift hits every side alike. The
#       caller defines bench_command SIDE CASE, which sets the array cmd to
#       the program and its arguments (started through the tree's
#       wine-run.sh), and may define bench_prep SIDE CASE (run before every
#       process, untimed) and bench_filter SIDE CASE (stdin: the program's
#       standard output; stdout: report lines). Besides the program's own
#       figures each run adds "wall_time" (the whole process: Wine's start
#       included) and "peak_memory" (the largest resident set of the Wine
#       process, MiB). A run that fails (exit code, output that is not
#       report lines, a failing prep) ends the script with its output shown.
#   bench_table TITLE
#       the markdown table of the last bench_rounds: per case and operation
#       the median of each side, and for two sides or more the median of
#       the ratios first side / other side, round by round; above it the
#       commit, the date, the rounds and the machine's load before and after.
#   bench_run SIDE CASE ROUND
#       one process (the helper of bench_rounds); its report lines are kept
#       in $bench/said.txt and appended to $bench/results.txt.
#   bench_resource_dll FILE DLL
#       DLL: a library linked as the installer is (sections on pages of the
#       file, so that Wine maps rather than reads it) that carries FILE as
#       its resource DB01FULL, for the resource copy
#   load                       the machine's load averages
#   keep_cores_busy [CPUS [N]] busy shell loops at the caller's own
#                              priority, so that they take as much of a
#                              core as a program measured beside them (a
#                              loop at the lowest priority barely slows
#                              it), until stop_busy_cores: without
#                              arguments one loop pinned to each processor
#                              (every core equally busy, whichever the
#                              program runs on); with CPUS (a taskset list)
#                              N loops (default 3) pinned to those, for a
#                              program pinned there too

load() { uptime | sed 's/.*load average: //'; }

bench_fail() {
    echo "bench: $1" >&2
    shift
    local f
    for f in "$@"; do
        echo "---- ${f##*/}:" >&2
        cat "$f" >&2
    done
    exit 1
}

bench_run() {
    local side=$1 case=$2 round=$3 cmd=() rc=0
    if declare -F bench_prep >/dev/null; then
        bench_prep "$side" "$case" > "$bench/prep.txt" 2>&1 || bench_fail "preparing $side $case failed" "$bench/prep.txt"
    fi
    bench_command "$side" "$case"
    /usr/bin/time -f "%e %M" -o "$bench/time.txt" "${cmd[@]}" > "$bench/out.txt" 2> "$bench/err.txt" || rc=$?
    tr -d '\r' < "$bench/out.txt" > "$bench/stdout.txt"
    if [ "$rc" != 0 ]; then
        bench_fail "$side $case failed (exit code $rc): ${cmd[*]}" "$bench/stdout.txt" "$bench/err.txt"
    fi
    if declare -F bench_filter >/dev/null; then
        bench_filter "$side" "$case" < "$bench/stdout.txt" > "$bench/said.txt"
    else
        cp "$bench/stdout.txt" "$bench/said.txt"
    fi
    if grep -Evq '^[^ ]+ -?[0-9]+(\.[0-9]+)? (ms|MiB|count|%)$' "$bench/said.txt" || [ ! -s "$bench/said.txt" ]; then
        bench_fail "$side $case printed no figures or a line that is not a report line: ${cmd[*]}" \
            "$bench/stdout.txt" "$bench/err.txt"
    fi
    local secs kb
    read -r secs kb < <(tail -n 1 "$bench/time.txt")
    printf 'wall_time %s ms\npeak_memory %s MiB\n' "$(awk -v s="$secs" 'BEGIN { printf "%.0f", s * 1000 }')" \
        "$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')" >> "$bench/said.txt"
    awk -v c="$case" -v s="$side" -v r="$round" '{ printf "%s\t%s\t%s\t%s\t%s\t%s\n", c, s, r, $1, $2, $3 }' \
        "$bench/said.txt" >> "$bench/results.txt"
}

bench_rounds() {
    local -a sides cases
    read -r -a sides <<< "$1"
    read -r -a cases <<< "$2"
    local n=${#sides[@]} i k c
    if [ "$runs" -lt 5 ]; then
        echo "bench: $runs rounds are too few for a median; running 5" >&2
        runs=5
    fi
    bench_sides="$1"
    bench_load_before=$(load)
    bench_started=$(date -u '+%Y-%m-%d %H:%M UTC')
    : > "$bench/results.txt"
    for c in "${cases[@]}"; do
        for k in "${sides[@]}"; do bench_run "$k" "$c" 0; done
    done
    : > "$bench/results.txt"
    for i in $(seq 1 "$runs"); do
        for c in "${cases[@]}"; do
            for k in $(seq 0 $((n - 1))); do bench_run "${sides[$(((i + k) % n))]}" "$c" "$i"; done
        done
    done
    bench_load_after=$(load)
}

bench_table() {
    local commit
    commit=$(git -C "$here" rev-parse --short HEAD)
    git -C "$here" diff --quiet HEAD -- scripts tests || commit="$commit (with uncommitted changes)"
    echo "### $1"
    echo
    echo "Commit $commit, $bench_started, $(wine --version 2>/dev/null), medians of $runs rounds (rotating order," \
        "each run a process of its own, after one warm-up run of each)."
    echo "Load (1, 5, 15 min averages, $(nproc) cores) before: $bench_load_before; after: $bench_load_after."
    echo
    python3 - "$bench/results.txt" "$bench_sides" <<'PY'
import statistics, sys
rows, sides = {}, sys.argv[2].split()
order = []
for line in open(sys.argv[1]):
    case, side, rnd, op, value, unit = line.rstrip("\n").split("\t")
    key = (case, op, unit)
    if key not in rows:
        rows[key] = {}
        order.append(key)
    rows[key].setdefault(side, {})[rnd] = float(value)
cases = list(dict.fromkeys(k[0] for k in order))
# The process's own figures last in each case.
tail = ("wall_time", "peak_memory")
order = [k for c in cases for k in order if k[0] == c and k[1] not in tail] + \
        [k for c in cases for t in tail for k in order if k[0] == c and k[1] == t]
order.sort(key=lambda k: cases.index(k[0]))
def fmt(v):
    if v == int(v) and abs(v) < 1e6: return str(int(v))
    a = abs(v)
    return f"{v:.0f}" if a >= 100 else f"{v:.1f}" if a >= 10 else f"{v:.2f}" if a >= 1 else f"{v:.3f}"
head = ["case", "operation", "unit"] + sides + [f"{sides[0]} / {s}" for s in sides[1:]]
print("| " + " | ".join(head) + " |")
print("|" + "|".join(["---"] * 3 + ["---:"] * (len(head) - 3)) + "|")
for key in order:
    by = rows[key]
    cells = list(key)
    for s in sides:
        vals = list(by.get(s, {}).values())
        cells.append(fmt(statistics.median(vals)) if vals else "-")
    first = by.get(sides[0], {})
    for s in sides[1:]:
        other = by.get(s, {})
        ratios = [first[r] / other[r] for r in first if r in other and other[r] != 0]
        cells.append(f"{statistics.median(ratios):.2f}" if ratios else "-")
    print("| " + " | ".join(cells) + " |")
PY
    echo
}

bench_resource_dll() {
    printf 'DB01FULL RCDATA "%s"\n' "$1" > "$bench/payload.rc"
    x86_64-w64-mingw32-windres "$bench/payload.rc" -O coff -o "$bench/payload.o"
    x86_64-w64-mingw32-gcc-posix -shared -Wl,--file-alignment=4096 -o "$2" \
        "$here/tests/installer/fixtures/empty_dll.c" "$bench/payload.o"
    rm -f "$bench/payload.o" "$bench/payload.rc"
}

busy_pids=()
keep_cores_busy() {
    local cpus=${1:-} n=${2:-3} cpu
    if [ -z "$cpus" ]; then
        for cpu in $(seq 0 $(($(nproc) - 1))); do
            taskset -c "$cpu" sh -c 'while :; do :; done' &
            busy_pids+=("$!")
        done
        echo "Busy loops: $(nproc), one pinned to each processor."
        return
    fi
    for _ in $(seq "$n"); do
        taskset -c "$cpus" sh -c 'while :; do :; done' &
        busy_pids+=("$!")
    done
    echo "Busy loops: $n, pinned to processors $cpus."
}
stop_busy_cores() {
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    busy_pids=()
}
