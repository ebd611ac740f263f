#!/usr/bin/env bash
# Fuzzes the DWX reader, and the writer on what it reads, with libFuzzer:
#   scripts/fuzz-dwx.sh [seconds, default 60] [more libFuzzer options...]
# Builds fuzz_dwx and dwx_make_corpus in the clang fuzz tree (build/fuzz,
# see scripts/fuzz-lib.sh), writes the seed files with the tests' own DWX
# writer into build/fuzz/seeds/dwx/, and runs the fuzzer on its working
# corpus build/fuzz/corpus-dwx/, which starts from those seeds and from the
# inputs kept in tests/dwx/corpus/.
# A find is written to build/fuzz/finds/dwx-*; minimise it with
#   build/fuzz/tests/dwx/fuzz_dwx -minimize_crash=1 -runs=10000 <file>
# and keep it in tests/dwx/corpus/, where the replay test of both trees
# (DwxHostile.CorpusReplay) picks it up.
set -euo pipefail
# shellcheck source=scripts/fuzz-lib.sh
source "$(dirname "$0")/fuzz-lib.sh"
fuzz_seconds=${1:-60}
shift || true
fuzz_build fuzz_dwx dwx_make_corpus

seeds="$fuzz_tree/seeds/dwx"
mkdir -p "$seeds"
"$fuzz_tree/tests/dwx/dwx_make_corpus" "$seeds"
work="$fuzz_tree/corpus-dwx"
fuzz_corpus "$work" "$fuzz_root/tests/dwx/corpus"
# The seeds are what the writer makes today: they replace older copies.
cp -f "$seeds"/* "$work/"
fuzz_run dwx "DWX reader" "$fuzz_tree/tests/dwx/fuzz_dwx" "$work" "$@"
