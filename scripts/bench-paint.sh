#!/usr/bin/env bash
# What painting a scene costs against drawing the same shapes straight
# through GDI+ with objects made once, in one process and one run, under
# the Windows tree's Wine prefix: per-frame medians and their ratio, GDI+
# calls, GDI+ objects made and heap allocations per frame, for full
# repaints of a grid of 200 rounded gradient rectangles (559 x 426) and of
# a wizard page, and for the repaint of one small shape. The pictures of
# both ways are written to build/windows/tests/gui/gdiplus/paint_bench_*.png.
# Not part of the tests. Usage: scripts/bench-paint.sh [rounds] [frames per round]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target paint_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$tree"
# The pictures go beside the program.
cd "$tree/tests/gui/gdiplus"
"$tree/wine-run.sh" "$tree/tests/gui/gdiplus/paint_bench.exe" "$@" | tr -d '\r'
