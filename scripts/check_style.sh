#!/usr/bin/env bash
# The house's layout and bug checks on the C++ under src/, tests/, bench/, fuzz/ and tools/:
# clang-format (.clang-format) on every file of the tree, which is kept laid out whole, and
# clang-tidy (.clang-tidy: bugprone and performance) on the lines changed since BASE
# (`git diff -U0 BASE`).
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
shallow=$(git rev-parse --is-shallow-repository)
if ! known && [ "$shallow" = true ]; then
    git fetch -q --unshallow 2>/dev/null || true
    shallow=$(git rev-parse --is-shallow-repository)
fi
whole=0
if ! known && [ "$shallow" = true ]; then
    # A clone without the history cannot say what changed since BASE: clang-tidy reads every file.
    echo "check_style: this clone does not reach $base; clang-tidy checks every file."
    whole=1
elif ! known || ! git merge-base --is-ancestor "$base" HEAD; then
    echo "check_style: the base $base is not a commit this branch grew from; name the last landed"
    echo "main (.ci/style-base, KAVANTO_STYLE_BASE or the argument)."
    exit 1
fi
build=${KAVANTO_BUILD_DIR:-build}
folders=(src tests bench fuzz tools)
cxx='(src|tests|bench|fuzz|tools)/.*\.(cpp|h)'
status=0

# The layout: every C++ file of the tree, tracked or new, so no commit's lines can slip by (about 5 s).
mapfile -t tree < <(git ls-files --cached --others --exclude-standard -- "${folders[@]}" | grep -E "^$cxx\$" \
    | while read -r file; do [ -f "$file" ] && printf '%s\n' "$file"; done)
mapfile -t mislaid < <(printf '%s\n' "${tree[@]}" | xargs -r -P "$(nproc)" -n 50 clang-format-14 --dry-run 2>&1 \
    | sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error):.*/\1/p' | sort -u)
if [ ${#mislaid[@]} -gt 0 ]; then
    echo "Lines not laid out as .clang-format says (the diff that fixes them; clang-format-14 -i FILE applies it):"
    for file in "${mislaid[@]}"; do
        clang-format-14 "$file" | diff -u --label "$file" --label "$file" "$file" - || true
    done
    status=1
fi

if [ $whole -eq 1 ]; then
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "check_style: $build/compile_commands.json is missing (build first, or set KAVANTO_BUILD_DIR)."
        exit 1
    fi
    tidy=$(run-clang-tidy-14 -quiet -p "$build" -j "$(nproc)" "^$PWD/(src|tests|bench|fuzz|tools)/" 2>&1 \
        | sed 's/\x1b\[[0-9;]*m//g' || true)
    findings=$(printf '%s\n' "$tidy" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' || true)
    if [ -n "$findings" ]; then
        echo "clang-tidy findings:"
        printf '%s\n' "$findings"
        status=1
    fi
    [ $status -eq 0 ] && echo "check_style: the tree passes clang-format and clang-tidy."
    exit $status
fi

diff=$(git diff -U0 --no-color --no-ext-diff "$base" -- "${folders[@]}")
changed=$(git diff --name-only --diff-filter=d "$base" -- "${folders[@]}" | grep -E "^$cxx\$" || true)
if [ -z "$changed" ]; then
    [ $status -eq 0 ] && echo "check_style: the tree is laid out as .clang-format says; no C++ changed since $base."
    exit $status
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
[ $status -eq 0 ] && echo "check_style: the tree passes clang-format and the lines changed since $base clang-tidy."
exit $status
