#!/usr/bin/env bash
# The README's run command: builds the installer and runs it on its demo
# payload against a demo installation of a CAD product.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows
if [ ! -f "$here/build/windows/app/DbInstall.exe" ]; then
    echo "The installer program is not built yet: only the build, the test harness and the" >&2
    echo "framework base exist so far (see README.md, \"What exists\")." >&2
    exit 1
fi
