#!/usr/bin/env bash
# What the installer's wizard costs under Wine, measured from another
# process in the build tree's prefix (tests/app/wizard_driver.exe bench):
#   - start-up to first paint: from starting DbInstall.exe until its window
#     shows the wizard's page and forward button on the screen, as the
#     median over that many starts (each ended through the exit question);
#   - a full repaint of the wizard window on its welcome page: the scene's
#     window invalidated whole and painted at once, as the median over
#     that many frames.
# It runs in the run command's prefix, with its demo installation.
# Not part of the tests. Usage: scripts/bench-wizard.sh [starts] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target DbInstall wizard_driver >/dev/null

export DBINST_WINEPREFIX="$tree/run-prefix"
# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$tree"
"$here/scripts/make-demo-cad.sh" "$tree" >/dev/null
"$tree/wine-run.sh" "$tree/tests/app/wizard_driver.exe" bench 'T:\app\DbInstall.exe' "${1:-10}" "${2:-300}" | tr -d '\r'
