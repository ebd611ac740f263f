# shellcheck shell=bash
# fuzz-lib.sh - what the fuzz scripts share; source it, do not run it.
#   source scripts/fuzz-lib.sh
#   fuzz_build <target ...>            configure build/fuzz once, build the targets
#   fuzz_corpus <work> <folder ...>    fill a working corpus from kept inputs
#   fuzz_run <name> <what> <program> <work> [libFuzzer options...]
#
# The fuzz tree (build/fuzz) is one clang tree for every libFuzzer target:
# the whole source tree is compiled with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer (-fsanitize=fuzzer-no-link,address,undefined),
# and only the targets (DBINST_FUZZ) link libFuzzer itself. The gcc trees
# (build/native, build/windows) are never touched.

fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fuzz_tree="$fuzz_root/build/fuzz"

fuzz_build()
{
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    local launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [ ! -f "$fuzz_tree/CMakeCache.txt" ]; then
        # Debian's clang only recommends its run-time libraries, libFuzzer's
        # among them: say so rather than fail at the first link.
        if ! command -v clang++ >/dev/null 2>&1 \
            || ! printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' \
                | clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
            echo "!! fuzzing needs clang++ with libFuzzer and the sanitizers' run-time libraries" \
                "(Debian: clang and libclang-rt-dev)" >&2
            return 2
        fi
        cmake -S "$fuzz_root" -B "$fuzz_tree" -G Ninja "${launcher[@]}" \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DDBINST_SANITIZE=OFF -DDBINST_FUZZ=ON \
            -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
    fi
    cmake --build "$fuzz_tree" --target "$@"
}

# Copies the files of each folder into the working corpus <work>, keeping
# what is already there (what earlier runs found stays); a folder's
# README.md is not an input.
fuzz_corpus()
{
    local work=$1 folder
    shift
    mkdir -p "$work"
    for folder in "$@"; do
        [ -d "$folder" ] || continue
        find "$folder" -maxdepth 1 -type f ! -name README.md -exec cp -n -t "$work" {} +
    done
}

# Runs one target for $fuzz_seconds (default 60) on its working corpus. A
# find is written to build/fuzz/finds/<name>-<kind>-<sha1>, the kind being
# libFuzzer's: crash, timeout, oom, leak. Returns 1 on a find.
fuzz_run()
{
    local name=$1 what=$2 program=$3 work=$4
    shift 4
    mkdir -p "$fuzz_tree/finds"
    echo "== fuzzing the $what for ${fuzz_seconds:-60} s"
    if ! "$program" -max_total_time="${fuzz_seconds:-60}" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$fuzz_tree/finds/$name-" "$@" "$work"; then
        echo "!! the $what failed; see $fuzz_tree/finds/$name-*" >&2
        return 1
    fi
}
