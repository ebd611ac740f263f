#!/usr/bin/env bash
# Fuzzes the binary and the text form readers, the SVG path text reader of
# path data, and style sheets (their binary stream, their lines, and sheets
# nested in forms, each starting a reader inside a reader) with libFuzzer.
#   scripts/fuzz-forms.sh [seconds per target, default 60] [target ...]
# Targets: binary text path_text sheet_binary sheet_text nested (default:
# all, one after the other).
#
# Builds fuzz_form_<target> in the clang fuzz tree (build/fuzz, see
# scripts/fuzz-lib.sh). Each target starts from the seed corpus of the tests
# (tests/gui/core/fuzz/corpus/<kind>/); the form readers also from the
# hostile fixtures (tests/gui/core/bad/) and from the seeds fuzz_form_seeds
# writes with the tests' writers (stored paths, pictures, paint values,
# sheets, the library's default style). The sheet targets also start from
# the form seeds, as a sheet is a form.
# A find is written to build/fuzz/finds/<kind>-*; minimise it with
#   build/fuzz/tests/gui/core/fuzz_form_<kind> -minimize_crash=1 -runs=10000 <file>
# and keep it under tests/gui/core/fuzz/corpus/<kind>/ so the replay test
# runs it in both trees from then on. After a change of what the seeds are
# written from, refresh the kept copies with
#   build/fuzz/tests/gui/core/fuzz_form_seeds tests/gui/core/fuzz/corpus
set -euo pipefail
# shellcheck source=scripts/fuzz-lib.sh
source "$(dirname "$0")/fuzz-lib.sh"
fuzz_seconds=${1:-60}
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(binary text path_text sheet_binary sheet_text nested)
for kind in "${kinds[@]}"; do
    case "$kind" in
    binary | text | path_text | sheet_binary | sheet_text | nested) ;;
    *) echo "!! no fuzz target '$kind'" >&2; exit 2 ;;
    esac
done
targets=(fuzz_form_seeds)
for kind in "${kinds[@]}"; do targets+=("fuzz_form_$kind"); done
fuzz_build "${targets[@]}"

programs="$fuzz_tree/tests/gui/core"
corpus="$fuzz_root/tests/gui/core/fuzz/corpus"
seeds="$fuzz_tree/seeds"
mkdir -p "$seeds/binary" "$seeds/text" "$seeds/sheet_binary" "$seeds/sheet_text" "$seeds/nested"
"$programs/fuzz_form_seeds" "$seeds" "$fuzz_root/resources/style/defaultzfstyle.txt"

status=0
for kind in "${kinds[@]}"; do
    work="$fuzz_tree/corpus-$kind"
    max_len=65536
    case "$kind" in
    binary | text) what="$kind form reader"; also=("$fuzz_root/tests/gui/core/bad") ;;
    path_text) what="path text reader"; also=() ;;
    sheet_binary) what="style sheet stream reader"; also=("$corpus/binary"); max_len=262144 ;;
    sheet_text) what="style sheet lines reader"; also=("$corpus/text"); max_len=262144 ;;
    nested) what="nested style sheet reader"; also=("$corpus/sheet_binary"); max_len=262144 ;;
    esac
    fuzz_corpus "$work" "$corpus/$kind" "${also[@]}"
    # What the writers make today replaces the kept copies of the same
    # name, so the fuzzer starts from the current formats.
    [ "$kind" = path_text ] || cp -f "$seeds/$kind/"* "$work/" 2>/dev/null || true
    fuzz_run "$kind" "$what" "$programs/fuzz_form_$kind" "$work" -max_len="$max_len" || status=1
done
exit $status
