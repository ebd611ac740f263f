#!/usr/bin/env bash
# What painting a scene costs against drawing the same shapes straight
# through GDI+ with objects made once, under the Windows tree's Wine
# prefix: "scene" and "direct", one process a run, in rotating order; each
# run gives per-frame medians over FRAMES frames (default 200) of full
# repaints of a grid of 200 rounded gradient rectangles (559 x 426) and of
# a wizard page, and of the repaint of one small shape, unchanged and
# changed, with the GDI+ calls, GDI+ objects made and heap allocations a
# frame. Medians of RUNS rounds (default 5, or the first argument), peak
# memory and the load: scripts/bench-lib.sh. The pictures of both ways are
# written to build/windows/tests/gui/gdiplus/paint_bench_*.png, and the
# pixels in which they differ are counted.
# Not part of the tests. Usage: scripts/bench-paint.sh [rounds] [frames]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="${DBINST_BUILD_DIR:-$here/build}/windows"
runs=${1:-${RUNS:-5}}
frames=${2:-200}
bench="$tree/bench-paint"

"$here/scripts/setup-deps.sh" >/dev/null
"$here/scripts/build.sh" windows --target paint_bench >/dev/null

# shellcheck source=scripts/wine-session.sh
source "$here/scripts/wine-session.sh"
trap 'wine_session_stop; rm -rf "$bench"' EXIT
rm -rf "$bench"
mkdir -p "$bench"
wine_session_start "$tree"
# shellcheck source=scripts/bench-lib.sh
source "$here/scripts/bench-lib.sh"
# The pictures go beside the program.
cd "$tree/tests/gui/gdiplus"
bench_command() { cmd=("$tree/wine-run.sh" "$tree/tests/gui/gdiplus/paint_bench.exe" "$1" "$frames"); }

bench_rounds "scene direct" paint
bench_table "bench-paint: a scene's paint against direct GDI+ (medians over $frames frames a run)"
