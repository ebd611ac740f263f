#!/usr/bin/env bash
# Fuzzes the DWX reader with libFuzzer, apart from the two build trees:
#   scripts/fuzz-dwx.sh [seconds, default 60] [more libFuzzer options...]
# Builds the reader and the target with clang (-fsanitize=fuzzer,address,
# undefined) into build/fuzz-dwx, writes the seed corpus with the tests'
# own DWX writer, and runs the fuzzer on a working copy of it. Crashing
# inputs land in build/fuzz-dwx/finds/; minimize one with -minimize_crash=1
# and keep it in tests/dwx/corpus/, where the replay test of both trees
# picks it up.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}; shift || true
out="$here/build/fuzz-dwx"
mkdir -p "$out/seeds" "$out/corpus" "$out/finds"

reader=("$here"/dwx/*.cpp
        "$here"/framework/{exceptions,fw_assert,paths,streams,text,text_native,files_posix}.cpp)
common=(-std=c++17 -g -O1 -I"$here")

clang++ "${common[@]}" -o "$out/make_corpus" \
    "$here/tests/dwx/dwx_make_corpus.cpp" "$here/tests/dwx/dwx_fixture.cpp"
clang++ "${common[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -o "$out/dwx_fuzz" "$here/tests/dwx/dwx_fuzz.cpp" "${reader[@]}"

"$out/make_corpus" "$out/seeds"
cp -n "$out"/seeds/* "$out/corpus/"
if compgen -G "$here/tests/dwx/corpus/*" >/dev/null; then cp -n "$here"/tests/dwx/corpus/* "$out/corpus/"; fi

exec "$out/dwx_fuzz" -max_total_time="$seconds" -artifact_prefix="$out/finds/" -print_final_stats=1 "$@" "$out/corpus"
