#!/usr/bin/env bash
# Configures and builds one tree: build.sh native|windows [cmake build args...]
#   native  -> build/native  (platform-free code, ASan/UBSan, host tools)
#   windows -> build/windows (MinGW-w64 x86_64, everything)
# DBINST_BUILD_DIR moves both trees elsewhere (default: build/ of the checkout),
# so that two pieces of work on one checkout do not share a tree.
# With --target, the Windows tree builds those targets only, and the native
# tree only the host tools they run; without, both trees are built whole.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?native or windows}; shift || true
# Absolute: the Windows tree names the native tree's host tools by this path.
root=$(realpath -m -- "${DBINST_BUILD_DIR:-$here/build}")
tree="$root/$kind"
# Every compile and link runs through keep-warnings.sh, which keeps what it
# printed beside its output for scripts/check-warnings.py; compiles then
# through ccache when it is there.
keep=$here/scripts/keep-warnings.sh
compile=$keep
command -v ccache >/dev/null 2>&1 && compile="$keep;ccache"
launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$compile" -DCMAKE_CXX_COMPILER_LAUNCHER="$compile"
          -DCMAKE_C_LINKER_LAUNCHER="$keep" -DCMAKE_CXX_LINKER_LAUNCHER="$keep")

# A configure that stopped half way leaves a cache but no build file: it is
# run again. A tree configured without these launchers (before they were
# used, by hand, or from another checkout) gets them; its compile and link
# commands change with them, so everything is built again through them.
cached() { # <tree> <variable>: its value in the tree's cache
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}
configure() {
    if [ ! -f "$1/build.ninja" ]; then
        cmake -S "$here" -B "$1" -G Ninja "${launcher[@]}" "${@:2}"
    elif [ "$(cached "$1" CMAKE_CXX_COMPILER_LAUNCHER)" != "$compile" ] ||
         [ "$(cached "$1" CMAKE_CXX_LINKER_LAUNCHER)" != "$keep" ]; then
        cmake -B "$1" "${launcher[@]}"
    fi
}

# The targets named by --target/-t in cmake --build arguments.
targets=()
in_targets=0
for arg in "$@"; do
    case "$arg" in
        --target|-t) in_targets=1 ;;
        --target=*) targets+=("${arg#--target=}") ;;
        -*) in_targets=0 ;;
        *) [ "$in_targets" = 1 ] && targets+=("$arg") ;;
    esac
done

# The native tree is a debug build with line tables only (-g1): a
# sanitizer's report still names file and line, and the tree compiles in a
# tenth less time. For a debugger's view of the variables, configure it
# with -DCMAKE_CXX_FLAGS_DEBUG=-g.
native_options=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)

case "$kind" in
    native)  configure "$tree" "${native_options[@]}" ;;
    windows) # The Windows build runs host tools of the native tree.
             configure "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
                 -DDBINST_NATIVE_TREE="$root/native"
             if [ ${#targets[@]} = 0 ]; then
                 "$here/scripts/build.sh" native
             else
                 # Only the native tree's files the chosen targets are made
                 # from (the host tools, each with what it links), as the
                 # Windows tree's own build graph names them.
                 configure "$root/native" "${native_options[@]}"
                 # The build file first made current: a target a changed
                 # CMakeLists.txt adds is not in it yet.
                 ninja -C "$tree" build.ninja >/dev/null
                 inputs=$(ninja -C "$tree" -t inputs "${targets[@]}")
                 tools=()
                 while read -r input; do
                     case "$input" in "$root/native/"*) tools+=("${input#"$root/native/"}") ;; esac
                 done <<<"$inputs"
                 if [ ${#tools[@]} -gt 0 ]; then
                     "$here/scripts/build.sh" native --target "${tools[@]}"
                 fi
             fi ;;
    *) echo "unknown tree: $kind" >&2; exit 2 ;;
esac
cmake --build "$tree" "$@"
