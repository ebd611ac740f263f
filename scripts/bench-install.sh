#!/usr/bin/env bash
# What the wizard adds to an installation, under the Windows tree's Wine
# prefix: the demo payload installed by the engine alone ("engine") against
# the same installation through the wizard's install step ("wizard"), one
# process a run, in rotating order; then the install page ("page", one
# process a run): its full repaint, its repaint per frame while the bars
# move, and the time and heap allocations of an unchanged frame, each the
# median over FRAMES frames (default 100) of a run. Medians of RUNS rounds
# (default 5, or the first argument), peak memory and the load:
# scripts/bench-lib.sh. With --load, every core is kept busy by a shell
# loop of the same priority pinned to each processor (a busy machine).
# Not part of the tests. Usage: scripts/bench-install.sh [--load] [rounds] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"

busy=0
if [[ "${1:-}" == "--load" ]]; then
    busy=1
    shift
fi
runs=${1:-${RUNS:-5}}
frames=${2:-100}
bench="$tree/bench-install"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target install_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
stop_all() {
    stop_busy_cores
    wine_session_stop
    rm -rf "$bench"
}
trap stop_all EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
if [[ $busy == 1 ]]; then keep_cores_busy; fi
bench_command() {
    case $1 in
        page) cmd=("$tree/wine-run.sh" "$tree/tests/app/install_bench.exe" page "$frames") ;;
        *) cmd=("$tree/wine-run.sh" "$tree/tests/app/install_bench.exe" "$1") ;;
    esac
}

bench_rounds "engine wizard" install
bench_table "bench-install: the demo payload installed by the engine alone and through the wizard"
bench_rounds page page
bench_table "bench-install: the install page, medians over $frames frames a run"
