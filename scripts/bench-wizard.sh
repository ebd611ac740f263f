#!/usr/bin/env bash
# What the installer's wizard costs under Wine, measured from another
# process in the build tree's prefix (tests/app/wizard_driver.exe bench):
#   - start-up to first paint: from starting DbInstall.exe until its window
#     shows the wizard's page and forward button on the screen, as the
#     median over that many starts (each ended through the exit question),
#     against the same for a bare window that paints the welcome page's
#     shapes with GDI+ alone (tests/app/bare_page.exe), the two started in
#     rotating order, with the ratio pair by pair;
#   - a full repaint of the wizard window on its welcome page: the scene's
#     window invalidated whole and painted at once, as the median over
#     that many frames.
# It runs in the run command's prefix, with its demo installation.
# With --load, every core is kept busy while it runs by a shell loop of the
# same priority pinned to each processor (a busy machine).
# DBINST_BENCH_INSTALLER names another installer to measure, as a Windows
# path under the tree's drive T: (an earlier build kept beside the
# program, say, for a before-and-after comparison); DBINST_BENCH_BARE names
# another bare window program the same way.
# Not part of the tests. Usage: scripts/bench-wizard.sh [--load] [starts] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"

"$here/scripts/setup-deps.sh" >/dev/null
load=0
if [[ "${1:-}" == "--load" ]]; then
    load=1
    shift
fi

"$here/scripts/build.sh" windows --target DbInstall wizard_driver bare_page >/dev/null

export DBINST_WINEPREFIX="$tree/run-prefix"
# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
stop_all() {
    stop_busy_cores
    wine_session_stop
}
trap stop_all EXIT
wine_session_start "$tree"
"$here/scripts/make-demo-cad.sh" "$tree" >/dev/null
if [[ $load == 1 ]]; then keep_cores_busy; fi
echo "before: $(uptime)"
"$tree/wine-run.sh" "$tree/tests/app/wizard_driver.exe" bench "${DBINST_BENCH_INSTALLER:-T:\\app\\DbInstall.exe}" "${1:-10}" "${2:-300}" \
    "${DBINST_BENCH_BARE:-T:\\tests\\app\\bare_page.exe}" 'T:\app\forms' | tr -d '\r'
echo "after: $(uptime)"
