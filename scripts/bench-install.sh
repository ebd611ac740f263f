#!/usr/bin/env bash
# What the wizard adds to an installation, under the Windows tree's Wine
# prefix, in one process: the demo payload installed by the engine alone
# against the same installation through the wizard's install step,
# interleaved in rotating order, as medians of the rounds, with the
# process's peak working set; then the install page's full repaint, its
# repaint per frame while the bars move, and the time and heap allocations
# of an unchanged frame. With --load, every core is kept busy by a shell
# loop of the same priority pinned to each processor (a busy machine).
# Not part of the tests. Usage: scripts/bench-install.sh [--load] [rounds] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"

load=0
if [[ "${1:-}" == "--load" ]]; then
    load=1
    shift
fi

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target install_bench >/dev/null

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
if [[ $load == 1 ]]; then keep_cores_busy; fi
echo "before: $(uptime)"
"$tree/wine-run.sh" "$tree/tests/app/install_bench.exe" "$@" | tr -d '\r'
echo "after: $(uptime)"
