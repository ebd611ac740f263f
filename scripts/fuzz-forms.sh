#!/usr/bin/env bash
# Fuzzes the binary and the text form readers, the SVG path text reader of
# path data, and style sheets (their binary stream, their lines, and sheets
# nested in forms, each starting a reader inside a reader) with libFuzzer.
#   scripts/fuzz-forms.sh [seconds per target, default 60] [target ...]
# Targets: binary text path_text sheet_binary sheet_text nested (default:
# all, one after the other).
#
# Configures its own clang tree (build/fuzz) with
# -fsanitize=fuzzer,address,undefined, so the normal gcc trees are never
# touched. Each target starts from the seed corpus of the tests
# (tests/gui/core/fuzz/corpus/<kind>/); the form readers also from the
# hostile fixtures (tests/gui/core/bad/) and from the seeds fuzz_form_seeds
# writes with the tests' writers (stored paths, pictures, paint values,
# sheets, the library's default style). The sheet targets also start from
# the form seeds, as a sheet is a form.
# A find is written to build/fuzz/crash-<kind>-*; minimise it with
#   build/fuzz/tests/gui/core/fuzz_form_<kind> -minimize_crash=1 -runs=10000 <file>
# and keep it under tests/gui/core/fuzz/corpus/<kind>/ so the replay test
# runs it in both trees from then on. After a change of what the seeds are
# written from, refresh the kept copies with
#   build/fuzz/tests/gui/core/fuzz_form_seeds tests/gui/core/fuzz/corpus
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(binary text path_text sheet_binary sheet_text nested)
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
targets=(fuzz_form_seeds)
for kind in "${kinds[@]}"; do targets+=("fuzz_form_$kind"); done
cmake --build "$tree" --target "${targets[@]}"

seeds="$tree/seeds"
mkdir -p "$seeds/binary" "$seeds/text" "$seeds/sheet_binary" "$seeds/sheet_text" "$seeds/nested"
"$tree/tests/gui/core/fuzz_form_seeds" "$seeds" "$here/resources/style/defaultzfstyle.txt"

status=0
for kind in "${kinds[@]}"; do
    work="$tree/corpus-$kind"
    corpus="$here/tests/gui/core/fuzz/corpus"
    max_len=65536
    case "$kind" in
    binary | text) what="$kind form"; also=("$here/tests/gui/core/bad") ;;
    path_text) what="path text"; also=() ;;
    sheet_binary) what="style sheet stream"; also=("$corpus/binary"); max_len=262144 ;;
    sheet_text) what="style sheet lines"; also=("$corpus/text"); max_len=262144 ;;
    nested) what="nested style sheet"; also=("$corpus/sheet_binary"); max_len=262144 ;;
    *) echo "!! no fuzz target '$kind'" >&2; exit 2 ;;
    esac
    mkdir -p "$work"
    cp -n "$corpus/$kind/"* "$work/" 2>/dev/null || true
    for folder in "${also[@]}"; do cp -n "$folder/"*.* "$work/" 2>/dev/null || true; done
    # What the writers make today replaces the kept copies of the same
    # name, so the fuzzer starts from the current formats.
    [ "$kind" = path_text ] || cp -f "$seeds/$kind/"* "$work/" 2>/dev/null || true
    rm -f "$work/README.md"
    echo "== fuzzing the $what reader for $seconds s"
    if ! "$tree/tests/gui/core/fuzz_form_$kind" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$tree/crash-$kind-" "$work"; then
        echo "!! the $what reader failed; see $tree/crash-$kind-*" >&2
        status=1
    fi
done
exit $status
