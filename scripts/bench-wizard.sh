#!/usr/bin/env bash
# What the installer's wizard costs under Wine, measured from another
# process in the build tree's prefix (tests/app/wizard_driver.exe):
#   - start-up to first paint ("start"): from starting DbInstall.exe until
#     its window shows the wizard's page and forward button on the screen
#     (then ended through the exit question), against the same for a bare
#     window that paints the welcome page's shapes with GDI+ alone
#     (tests/app/bare_page.exe), one start a run, the two in rotating
#     order, with the started program's peak working set;
#   - the welcome page ("page"), one start a run: a whole redraw of the
#     wizard window, a frame of the forward button's hover look and the
#     window uncovered, each the median over FRAMES frames (default 300),
#     the time another process waits for the idle wizard's answer to
#     WM_NULL, and the wizard's processor time while it waits on the
#     welcome, target and final pages (the demo installation run between).
# Medians of RUNS rounds (default 10 starts, or the first argument; at
# least 5), the load: scripts/bench-lib.sh ("peak_memory" there is the
# driver's). It runs in the run command's prefix, with its demo
# installation. With --load, every core is kept busy while it runs by a
# shell loop of the same priority pinned to each processor (a busy
# machine). DBINST_BENCH_INSTALLER names another installer to measure, as a
# Windows path under the tree's drive T: (an earlier build kept beside the
# program, say, for a before-and-after comparison); DBINST_BENCH_BARE names
# another bare window program the same way.
# Not part of the tests. Usage: scripts/bench-wizard.sh [--load] [starts] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"

"$here/scripts/setup-deps.sh" >/dev/null
busy=0
if [[ "${1:-}" == "--load" ]]; then
    busy=1
    shift
fi
runs=${1:-${RUNS:-10}}
frames=${2:-300}
bench="$tree/bench-wizard"

"$here/scripts/build.sh" windows --target DbInstall wizard_driver bare_page >/dev/null

export DBINST_WINEPREFIX="$tree/run-prefix"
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
"$here/scripts/make-demo-cad.sh" "$tree" >/dev/null
if [[ $busy == 1 ]]; then keep_cores_busy; fi
installer=${DBINST_BENCH_INSTALLER:-'T:\app\DbInstall.exe'}
bench_command() {
    local driver=("$tree/wine-run.sh" "$tree/tests/app/wizard_driver.exe")
    case $1 in
        installer) cmd=("${driver[@]}" bench-start "$installer") ;;
        bare) cmd=("${driver[@]}" bench-start "${DBINST_BENCH_BARE:-T:\\tests\\app\\bare_page.exe}" 'T:\app\forms') ;;
        wizard) cmd=("${driver[@]}" bench-page "$installer" "$frames") ;;
    esac
}

bench_rounds "installer bare" start
bench_table "bench-wizard: start-up to first paint, the installer against a bare GDI+ window"
bench_rounds wizard page
bench_table "bench-wizard: the wizard on its welcome page (medians over $frames frames a run) and idle"
