#!/usr/bin/env bash
# Makes a demo installation of CAD Ornel in the Wine prefix of a build tree:
# the program files (built in resources/demo_cad) in
#   C:\Program Files (x86)\Viredod\CAD Ornel\
# and the family's registry keys that point at it (the local machine's keys
# in the 32-bit view, where the 32-bit products keep them).
#
# Usage: make-demo-cad.sh <windows build tree> [--remove]
# The prefix is the tree's test prefix unless DBINST_WINEPREFIX names another.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:?windows build tree}" && pwd)
export WINEPREFIX="${DBINST_WINEPREFIX:-$tree/wineprefix}" WINEDEBUG=-all LC_ALL=C.UTF-8 LANG=C.UTF-8
[ -f "$WINEPREFIX/.dbinst-ready" ] || "$here/scripts/wine-prefix.sh" "$WINEPREFIX" "$tree"
# Wine wants a working folder on one of its drives: T: is the tree.
cd "$tree"
wine=/usr/lib/wine/wine64
folder_unix="$WINEPREFIX/drive_c/Program Files (x86)/Viredod/CAD Ornel"
folder_win='C:\Program Files (x86)\Viredod\CAD Ornel\'
key='HKLM\SOFTWARE\VIREDOD\INSTALLATIONS'

if [ "${2:-}" = "--remove" ]; then
    "$wine" reg delete 'HKLM\SOFTWARE\VIREDOD' /reg:32 /f >/dev/null 2>&1 || true
    rm -rf "$folder_unix"
    exit 0
fi

mkdir -p "$folder_unix"
for f in CadOrnel.exe Dastro.dll vostra.dll; do
    cp "$tree/resources/demo_cad/files/$f" "$folder_unix/$f"
done
"$wine" reg add "$key" /v CO /t REG_SZ /d "CadOrnel" /reg:32 /f >/dev/null
"$wine" reg add "$key\\CadOrnel" /v PATH /t REG_SZ /d "$folder_win" /reg:32 /f >/dev/null
echo "Demo CAD Ornel installed in $folder_win"
