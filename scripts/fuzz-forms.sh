#!/usr/bin/env bash
# Fuzzes the binary and the text form readers, and the SVG path text reader
# of path data, with libFuzzer.
#   scripts/fuzz-forms.sh [seconds per target, default 60]
#
# Configures its own clang tree (build/fuzz) with
# -fsanitize=fuzzer,address,undefined, so the normal gcc trees are never
# touched. Each target starts from the seed corpus of the tests
# (tests/gui/core/fuzz/corpus/<kind>/); the form readers also from the
# hostile fixtures (tests/gui/core/bad/) and from the seeds fuzz_form_seeds
# writes with the tests' writers (stored paths, pictures, paint values).
# A find is written to build/fuzz/crash-<kind>-*; minimise it with
#   build/fuzz/tests/gui/core/fuzz_form_<kind> -minimize_crash=1 -runs=10000 <file>
# and keep it under tests/gui/core/fuzz/corpus/<kind>/ so the replay test
# runs it in both trees from then on. After a change of what the seeds are
# written from, refresh the kept copies with
#   build/fuzz/tests/gui/core/fuzz_form_seeds tests/gui/core/fuzz/corpus
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
tree="$here/build/fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$tree/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$tree" -G Ninja "${launcher[@]}" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDBINST_SANITIZE=OFF -DDBINST_FUZZ=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
fi
cmake --build "$tree" --target fuzz_form_binary fuzz_form_text fuzz_form_path_text fuzz_form_seeds

seeds="$tree/seeds"
mkdir -p "$seeds/binary" "$seeds/text"
"$tree/tests/gui/core/fuzz_form_seeds" "$seeds"

status=0
for kind in binary text path_text; do
    work="$tree/corpus-$kind"
    what="$kind form"
    [ "$kind" = path_text ] && what="path text"
    mkdir -p "$work"
    cp -n "$here/tests/gui/core/fuzz/corpus/$kind/"* "$work/" 2>/dev/null || true
    if [ "$kind" != path_text ]; then
        cp -n "$here/tests/gui/core/bad/"*.* "$work/" 2>/dev/null || true
        # What the writers make today replaces the kept copies of the same
        # name, so the fuzzer starts from the current formats.
        cp -f "$seeds/$kind/"* "$work/" 2>/dev/null || true
    fi
    rm -f "$work/README.md"
    echo "== fuzzing the $what reader for $seconds s"
    if ! "$tree/tests/gui/core/fuzz_form_$kind" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$tree/crash-$kind-" "$work"; then
        echo "!! the $what reader failed; see $tree/crash-$kind-*" >&2
        status=1
    fi
done
exit $status
