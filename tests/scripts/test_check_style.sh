#!/bin/sh
# scripts/check_style.sh in a small repository of its own: it sees every commit since the recorded
# base, not only the newest one, passes a clean change and refuses a base the branch did not grow
# from. Usage: test_check_style.sh PATH/TO/check_style.sh
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
top=$(cd "$(dirname "$script")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kavanto-style-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
n=0

# A repository whose first commit is the landed main, recorded in .ci/style-base.
landed() {
    repo=$1
    mkdir -p "$repo/scripts" "$repo/src" "$repo/build" "$repo/.ci"
    cp "$script" "$repo/scripts/check_style.sh"
    cp "$top/.clang-format" "$top/.clang-tidy" "$repo/"
    for name in a b c; do
        printf 'int %s(int value)\n{\n    return value + 1;\n}\n' "$name" > "$repo/src/$name.cpp"
    done
    printf '[\n' > "$repo/build/compile_commands.json"
    for name in a b c; do
        [ "$name" = a ] || printf ',\n' >> "$repo/build/compile_commands.json"
        printf '{"directory": "%s", "command": "clang++ -std=c++20 -c src/%s.cpp", "file": "%s/src/%s.cpp"}' \
            "$repo" "$name" "$repo" "$name" >> "$repo/build/compile_commands.json"
    done
    printf '\n]\n' >> "$repo/build/compile_commands.json"
    (cd "$repo" && git init -q && git config user.email t@example.org && git config user.name test \
        && printf 'build/\n' > .gitignore && git add -A && git commit -qm landed \
        && git rev-parse HEAD > .ci/style-base && git add -A && git commit -qm "base recorded")
}

# commit REPO FILE TEXT: one commit that appends TEXT to FILE.
commit() {
    printf '%s\n' "$3" >> "$1/$2" && (cd "$1" && git add -A && git commit -qm "$2")
}

# check NAME pass|fail TEXT REPO: the script in REPO; a failure must say TEXT.
check() {
    name=$1 expected=$2 line=$3 repo=$4
    out=$(cd "$repo" && bash scripts/check_style.sh 2>&1)
    status=$?
    if [ "$expected" = pass ] && [ $status -ne 0 ]; then
        echo "FAIL $name: the check failed on a clean change:"; echo "$out"; failed=1
    elif [ "$expected" = fail ] && [ $status -eq 0 ]; then
        echo "FAIL $name: the check passed:"; echo "$out"; failed=1
    elif [ -n "$line" ] && ! printf '%s\n' "$out" | grep -qF "$line"; then
        echo "FAIL $name: no line \"$line\" in:"; echo "$out"; failed=1
    else
        echo "ok   $name"
    fi
}

clean='int twice(int value)
{
    return value * 2;
}'

n=$((n + 1)); landed "$work/$n"
commit "$work/$n" src/a.cpp 'int  mislaid( int value ) { return value; }'
commit "$work/$n" src/b.cpp "$clean"
commit "$work/$n" src/c.cpp "$clean"
check "a mislaid line two commits back" fail "src/a.cpp" "$work/$n"

n=$((n + 1)); landed "$work/$n"
commit "$work/$n" src/a.cpp "$clean"
commit "$work/$n" src/b.cpp "$clean"
check "a clean change of two commits" pass "" "$work/$n"

n=$((n + 1)); landed "$work/$n"
commit "$work/$n" src/a.cpp 'double ratio(int part, int whole)
{
    return part / whole * 1.0;
}'
commit "$work/$n" src/b.cpp "$clean"
commit "$work/$n" src/c.cpp "$clean"
check "a bug-prone line two commits back" fail "result of integer division used in a floating point context" "$work/$n"
clone="$work/$n-shallow"
git clone -q --depth 1 "file://$work/$n" "$clone" && cp -R "$work/$n/build" "$clone/" \
    && sed -i "s|$work/$n|$clone|g" "$clone/build/compile_commands.json" \
    && (cd "$clone" && git remote remove origin)
check "a clone without the history checks the commits it holds" pass "does not reach" "$clone"

n=$((n + 1)); landed "$work/$n"
commit "$work/$n" src/b.cpp "$clean"
(cd "$work/$n" && printf '%s\n' 0123456789abcdef0123456789abcdef01234567 > .ci/style-base)
check "a base the branch did not grow from" fail "is not a commit this branch grew from" "$work/$n"
exit $failed
