#!/usr/bin/env bash
# The README's run command: builds the installer and runs it on its demo
# payload against a demo installation of a CAD product.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
if [ ! -f "$tree/app/DbInstall.exe" ]; then
    # Until the wizard exists, the closest thing to a run is the engine's
    # end-to-end test: the engine, driven as the wizard will drive it,
    # installs the demo payload into a demo CAD Ornel installation.
    echo "The installer program is not built yet: its start-up routine, wizard window and"
    echo "message box do not exist, so there is no executable carrying the payload."
    echo "Running the installation engine on the demo payload instead (its end-to-end test):"
    # shellcheck source=scripts/wine-session.sh
    source "$here/scripts/wine-session.sh"
    trap wine_session_stop EXIT
    wine_session_start "$tree"
    ctest --test-dir "$tree" -R EngineTest --output-on-failure
    exit $?
fi
