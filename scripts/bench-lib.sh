# Sourced by the benchmark scripts: whole Wine processes timed side by side.
# The caller sets $bench (a folder for the helpers' scratch files) and
# $runs (rounds), and runs inside a Wine session in the build tree.
#   run PROGRAM ARGS...        one Wine process: "<wall s> <peak MB>
#                              <in-process s> <step s>" (the step and
#                              in-process times the program prints as
#                              "seconds=" and "process_seconds=", or 7-Zip's
#                              "Global Time", else the wall time); what it
#                              printed stays in $bench/said.txt
#   compare LABEL-A LABEL-B PREP -- A... -- B...
#                              a warm-up of each, then $runs pairs in
#                              rotating order (A B, B A, ...), PREP before
#                              every process; prints the medians and the
#                              median of the ratios of each pair, so that a
#                              shared machine's drift hits both sides
#   median                     of the numbers on stdin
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

run() {
    /usr/bin/time -f "%e %M" -o "$bench/time.txt" /usr/lib/wine/wine64 "$@" 2>/dev/null | tr -d '\r' > "$bench/said.txt" || true
    local secs kb step proc global
    read -r secs kb < "$bench/time.txt"
    step=$(sed -n 's/.* seconds=\([0-9.]*\).*/\1/p' "$bench/said.txt" | head -n 1)
    proc=$(sed -n 's/.* process_seconds=\([0-9.]*\).*/\1/p' "$bench/said.txt" | head -n 1)
    global=$(sed -n 's/^Global *Time *= *\([0-9.]*\).*/\1/p' "$bench/said.txt" | head -n 1)
    global=${global:-$secs}
    echo "$secs $((kb / 1024)) ${proc:-$global} ${step:-$global}"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare() {
    local la=$1 lb=$2 prep=$3; shift 3
    local a=() b=()
    shift # --
    while [ "$1" != "--" ]; do a+=("$1"); shift; done
    shift
    b=("$@")
    eval "$prep"; run "${a[@]}" >/dev/null
    eval "$prep"; run "${b[@]}" >/dev/null
    : > "$bench/a.txt"; : > "$bench/b.txt"
    for i in $(seq 1 "$runs"); do
        if [ $((i % 2)) -eq 1 ]; then
            eval "$prep"; run "${a[@]}" >> "$bench/a.txt"
            eval "$prep"; run "${b[@]}" >> "$bench/b.txt"
        else
            eval "$prep"; run "${b[@]}" >> "$bench/b.txt"
            eval "$prep"; run "${a[@]}" >> "$bench/a.txt"
        fi
    done
    local col name
    for col in 1 3 4 2; do
        case $col in 1) name="wall s";; 3) name="in-proc s";; 4) name="step s";; 2) name="peak MB";; esac
        local ma mb ra rmin rmax
        ma=$(cut -d' ' -f$col "$bench/a.txt" | median)
        mb=$(cut -d' ' -f$col "$bench/b.txt" | median)
        ra=$(paste -d' ' "$bench/a.txt" "$bench/b.txt" | awk -v c=$col '{ printf "%.4f\n", $c / $(c + 4) }' | sort -g)
        rmin=$(head -n 1 <<<"$ra"); rmax=$(tail -n 1 <<<"$ra")
        printf '  %-9s %s %-10s %s %-10s ratio %s (pairs %s..%s)\n' "$name" "$la" "$ma" "$lb" "$mb" \
            "$(median <<<"$ra")" "$rmin" "$rmax"
    done
}

load() { uptime | sed 's/.*load average: /load average (1, 5, 15 min): /'; }

# compare_copy FILE (inside the build tree, whose folder Wine sees as T:):
# FILE carried as resource DB01FULL of a library linked as the installer
# is (sections on pages of the file, so Wine maps rather than reads it),
# copied out by the installer's ResourceToFile (A) against a plain copy of
# FILE in 32 KB reads and writes (B); then one more copy, compared with FILE.
compare_copy() {
    local file=$1 tree_dir rel dll
    tree_dir=$(pwd)
    rel=${file#"$tree_dir"/}
    dll="$bench/payload_big.dll"
    printf 'DB01FULL RCDATA "%s"\n' "$file" > "$bench/payload.rc"
    x86_64-w64-mingw32-windres "$bench/payload.rc" -O coff -o "$bench/payload.o"
    x86_64-w64-mingw32-gcc-posix -shared -Wl,--file-alignment=4096 -o "$dll" \
        "$here/tests/installer/fixtures/empty_dll.c" "$bench/payload.o"
    rm -f "$bench/payload.o"
    local win_dll="T:\\${dll#"$tree_dir"/}" win_file="T:\\$rel"
    win_dll=${win_dll//\//\\}; win_file=${win_file//\//\\}
    local out="$bench/copy.out" plain="$bench/plain.out"
    local win_out="T:\\${out#"$tree_dir"/}" win_plain="T:\\${plain#"$tree_dir"/}"
    win_out=${win_out//\//\\}; win_plain=${win_plain//\//\\}
    echo "-- resource copy of $(( $(stat -c %s "$file") >> 20 )) MiB: A = installer's ResourceToFile, B = plain 32 KB copy"
    echo "  before: $(load)"
    # Each side starts with the previous side's output on disk (sync), not
    # still being written out from the page cache under its feet.
    compare copy plain "rm -f '$out' '$plain'; sync" \
        -- "$bench_exe" copy "$win_dll" "$win_out" \
        -- "$bench_exe" plaincopy "$win_file" "$win_plain"
    echo "  after:  $(load)"
    run "$bench_exe" copy "$win_dll" "$win_out" >/dev/null
    echo "  the copy read $(sed -n 's/.*source=\([a-z]*\).*/\1/p' "$bench/said.txt") (file: the library's file; mapping: its mapped resource)"
    cmp "$out" "$file" && echo "  the copy is identical to the source"
    rm -f "$out" "$plain" "$dll"
}

busy_pids=()
keep_cores_busy() {
    local cpus=${1:-} n=${2:-3} cpu
    if [ -z "$cpus" ]; then
        for cpu in $(seq 0 $(($(nproc) - 1))); do
            taskset -c "$cpu" sh -c 'while :; do :; done' &
            busy_pids+=("$!")
        done
        echo "load: $(nproc) busy loops, one pinned to each processor"
        return
    fi
    for _ in $(seq "$n"); do
        taskset -c "$cpus" sh -c 'while :; do :; done' &
        busy_pids+=("$!")
    done
    echo "load: $n busy loops pinned to processors $cpus"
}
stop_busy_cores() {
    for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    busy_pids=()
}
