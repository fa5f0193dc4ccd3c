#!/usr/bin/env bash
# The house's layout and bug checks on the lines a change touches: clang-format (.clang-format) and
# clang-tidy (.clang-tidy: bugprone and performance) over `git diff -U0 BASE` of the C++ under src/,
# tests/, bench/, fuzz/ and tools/. The tree as a whole is not reformatted; lines nobody touched
# keep their layout.
#
#   scripts/check_style.sh [BASE]
#
# BASE: the argument, else KAVANTO_STYLE_BASE, else the commit written in .ci/style-base: the main
# that landed last, so that CI sees every commit made since, not only the newest one. Whoever starts
# work on a newly landed main writes its commit there; a base left older only makes the check see
# more. A base that is not an ancestor of HEAD is an error, never a reason to check less. The diff
# runs from BASE to the work tree, so uncommitted changes count. clang-tidy needs the build's
# compile_commands.json: KAVANTO_BUILD_DIR (default build/). Exits non-zero on a finding;
# clang-format's finding is shown as the diff that fixes it (apply it with `... | patch -p0` from
# the top of the tree, or run clang-format-diff-14 -i).
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${KAVANTO_STYLE_BASE:-}}
if [ -z "$base" ]; then
    if [ ! -f .ci/style-base ]; then
        echo "check_style: .ci/style-base is missing; write the last landed main's commit into it."
        exit 1
    fi
    base=$(tr -d '[:space:]' < .ci/style-base)
fi
known() { git rev-parse -q --verify "$base^{commit}" >/dev/null; }
if ! known && [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    git fetch -q --unshallow 2>/dev/null || true
fi
if ! known && [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    # A clone without the history, and no way to fetch it, cannot say what changed since BASE: the
    # commits it holds are checked, from its oldest one, and the output says so.
    oldest=$(git rev-list --max-parents=0 HEAD | tail -1)
    echo "check_style: this clone does not reach $base; checking the changes since $oldest, its oldest commit."
    base=$oldest
elif ! known || ! git merge-base --is-ancestor "$base" HEAD; then
    echo "check_style: the base $base is not a commit this branch grew from; name the last landed"
    echo "main (.ci/style-base, KAVANTO_STYLE_BASE or the argument)."
    exit 1
fi
build=${KAVANTO_BUILD_DIR:-build}
folders=(src tests bench fuzz tools)
cxx='(src|tests|bench|fuzz|tools)/.*\.(cpp|h)'

diff=$(git diff -U0 --no-color --no-ext-diff "$base" -- "${folders[@]}")
changed=$(git diff --name-only --diff-filter=d "$base" -- "${folders[@]}" | grep -E "^$cxx\$" || true)
if [ -z "$changed" ]; then
    echo "check_style: no C++ changed since $base."
    exit 0
fi
status=0

format=$(printf '%s\n' "$diff" | clang-format-diff-14 -p1 -regex "$cxx")
if [ -n "$format" ]; then
    echo "Changed lines not laid out as .clang-format says (the diff that fixes them):"
    printf '%s\n' "$format"
    status=1
fi

if [ ! -f "$build/compile_commands.json" ]; then
    echo "check_style: $build/compile_commands.json is missing (build first, or set KAVANTO_BUILD_DIR)."
    exit 1
fi
# clang-tidy reads each file with its compile command: a source the build compiles, or a header
# beside one (fuzz/ is compiled only in the sanitizer tree, so its files are checked there only
# when that tree is the KAVANTO_BUILD_DIR).
tidy_files=()
for file in $changed; do
    folder=$(dirname "$file")
    if grep -qF "\"$PWD/$file\"" "$build/compile_commands.json" \
        || { [[ $file == *.h ]] && grep -qF "\"$PWD/$folder/" "$build/compile_commands.json"; }; then
        tidy_files+=("$file")
    else
        echo "check_style: $file is not compiled in $build; clang-tidy skips it."
    fi
done
if [ ${#tidy_files[@]} -gt 0 ]; then
    # Only the listed files, by exact name.
    names=$(printf '%s\n' "${tidy_files[@]}" | sed 's/[.+]/\\&/g' | paste -sd '|')
    tidy=$(printf '%s\n' "$diff" | clang-tidy-diff-14.py -p1 -quiet -path "$build" -j "$(nproc)" \
        -regex "($names)" 2>&1 || true)
    # clang-tidy-diff does not pass clang-tidy's status on: the findings are read from its output.
    findings=$(printf '%s\n' "$tidy" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' || true)
    if [ -n "$findings" ]; then
        echo "clang-tidy findings on changed lines:"
        printf '%s\n' "$tidy" | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^$' || true
        status=1
    fi
fi
[ $status -eq 0 ] && echo "check_style: the changed lines since $base pass clang-format and clang-tidy."
exit $status
