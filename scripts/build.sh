#!/usr/bin/env bash
# Configures and builds one tree: build.sh native|windows [cmake build args...]
#   native  -> build/native  (platform-free code, ASan/UBSan, host tools)
#   windows -> build/windows (MinGW-w64 x86_64, everything)
# DBINST_BUILD_DIR moves both trees elsewhere (default: build/ of the checkout),
# so that two pieces of work on one checkout do not share a tree.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?native or windows}; shift || true
root=${DBINST_BUILD_DIR:-$here/build}
tree="$root/$kind"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
case "$kind" in
    native)  extra=(-DCMAKE_BUILD_TYPE=Debug) ;;
    windows) # The Windows build runs host tools of the native tree.
             "$here/scripts/build.sh" native
             extra=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake"
                    -DDBINST_NATIVE_TREE="$root/native") ;;
    *) echo "unknown tree: $kind" >&2; exit 2 ;;
esac
# A configure that stopped half way leaves a cache but no build file: it is
# run again.
if [ ! -f "$tree/build.ninja" ]; then
    cmake -S "$here" -B "$tree" -G Ninja "${launcher[@]}" "${extra[@]}"
fi
cmake --build "$tree" "$@"
