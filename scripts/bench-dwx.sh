#!/usr/bin/env bash
# Times the DWX downgrade pass against plain reading and writing of the same
# bytes, in an optimised native build without sanitizers (build/bench-dwx):
#   scripts/bench-dwx.sh [files, default 3000] [folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree="$here/build/bench-dwx"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$tree/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$tree" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DDBINST_SANITIZE=OFF >/dev/null
fi
cmake --build "$tree" --target dwx_bench
"$tree/tests/dwx/dwx_bench" "$@"
