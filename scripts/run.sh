#!/usr/bin/env bash
# The README's run command: builds what the run needs, puts a fresh demo
# installation of CAD Ornel into a private Wine prefix of its own
# (build/windows/run-prefix, apart from the tests' prefix, whose family keys
# the tests own) and runs the installer on its demo payload.
#   - With a display (DISPLAY set), the installer opens there and the user
#     drives it.
#   - Without one, it runs under Xvfb, driven to the end by
#     tests/app/wizard_driver.exe pressing the forward button on every page;
#     a capture of every page goes to build/windows/run-shots/.
# Either way the exit code and the files of the demo installation are
# printed afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh" >/dev/null
# Only what this run needs: the installer with its demo payload, the demo
# installation's program files and the driver (the native tree builds just
# the host tools these are made with). The tests and benchmarks wait for
# scripts/test.sh.
"$here/scripts/build.sh" windows --target DbInstall demo_cad wizard_driver
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
if [ ! -f "$tree/app/DbInstall.exe" ]; then
    echo "run.sh: the installer program was not built ($tree/app/DbInstall.exe is missing)" >&2
    exit 1
fi

user_display=${DISPLAY:-}
export DBINST_WINEPREFIX="$tree/run-prefix"
# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$tree"

# A fresh demo installation each time, so that every run installs into a
# product that holds none of the databases yet.
"$here/scripts/make-demo-cad.sh" "$tree" --remove
"$here/scripts/make-demo-cad.sh" "$tree"
cad="$WINEPREFIX/drive_c/Program Files (x86)/Viredod/CAD Ornel"

set +e
if [ -n "$user_display" ]; then
    echo "Starting the installer on $user_display: drive it to its end."
    "$tree/wine-run.sh" "$tree/app/DbInstall.exe"
    code=$?
    echo "exit code: $code"
else
    shots="$tree/run-shots"
    rm -rf "$shots"
    echo "No display: the installer runs under Xvfb, driven by the forward button."
    "$tree/wine-run.sh" "$tree/tests/app/wizard_driver.exe" run 'T:\app\DbInstall.exe' 'T:\run-shots'
    code=$?
    echo "Captures of the pages:"
    ls "$shots"/*.png 2>/dev/null | sed 's/^/  /'
fi
set -e

echo "Files of the demo installation (C:\\Program Files (x86)\\Viredod\\CAD Ornel\\):"
(cd "$cad" && find . -type f -printf '  %P  %s bytes\n' | sort)
exit "$code"
