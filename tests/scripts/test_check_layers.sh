#!/bin/sh
# scripts/check_layers.sh against a small project (layers_fixture): it passes on the links its
# table allows and fails, naming the fault, on each fault planted in a fresh copy.
# Usage: test_check_layers.sh PATH/TO/check_layers.sh   (CMAKE names the cmake to run)
check=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixture=$(cd "$(dirname "$0")/layers_fixture" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kavanto-layers-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
n=0

# run NAME pass|fail TEXT PLANT-COMMAND: a fresh copy, the plant, the check; a failure must say TEXT.
run() {
    name=$1 expected=$2 line=$3 plant=$4
    n=$((n + 1))
    copy="$work/$n"
    cp -R "$fixture" "$copy"
    (cd "$copy" && eval "$plant") || { echo "FAIL $name: the plant did not apply"; failed=1; return; }
    out=$(cd "$copy" && sh "$check" 2>&1)
    status=$?
    if [ "$expected" = pass ] && [ $status -ne 0 ]; then
        echo "FAIL $name: the check failed on an allowed graph:"; echo "$out"; failed=1
    elif [ "$expected" = fail ] && [ $status -eq 0 ]; then
        echo "FAIL $name: the check passed"; failed=1
    elif [ -n "$line" ] && ! printf '%s\n' "$out" | grep -qF "$line"; then
        echo "FAIL $name: no line \"$line\" in:"; echo "$out"; failed=1
    else
        echo "ok   $name"
    fi
}

run "allowed graph" pass "" true
run "forbidden link planted in CMake" fail "not in the table: kavanto_core -> kavanto_ui_stock" \
    "echo 'target_link_libraries(kavanto_core PRIVATE kavanto_ui_stock)' >> src/CMakeLists.txt"
run "allowed link taken out of the table" fail "not in the table: kavanto_ui_stock -> kavanto_engine_stock" \
    "sed -i 's/^| \`kavanto_ui_stock\` | \`kavanto_core\`, \`kavanto_engine_stock\` |/| \`kavanto_ui_stock\` | \`kavanto_core\` |/' docs/architecture.md && ! grep -q 'kavanto_core\`, \`kavanto_engine_stock' docs/architecture.md"
run "a link the build no longer makes" fail "in the table, not linked: kavanto_engine_stock -> kavanto_core" \
    "sed -i '/^target_link_libraries(kavanto_engine_stock/d' src/CMakeLists.txt"
run "a library without a row" fail "a library without a row: kavanto_sms" \
    "echo 'add_library(kavanto_sms STATIC core/core.c)' >> src/CMakeLists.txt"
run "a row without a library" fail "a row without a library: kavanto_excel" \
    "sed -i 's/^| \`kavanto_core\` | — |/&\n| \`kavanto_excel\` | — |/' docs/architecture.md"
run "a window's statement split over two literals" fail "src/ui/stock/StockPage.cpp:2: \"select id \"" \
    "printf 'char q = \047\"\047;\nconst char *s = \"select id \"\n    \"from yprk\";\n' > src/ui/stock/StockPage.cpp"
run "a statement put together in a window" fail "src/ui/stock/StockPage.h:3: a statement put together in a window" \
    "printf '/* a statement\n   made here */ MemoryTable::read({text, binds});\nSqlCondition{text};\n' > src/ui/stock/StockPage.h"
run "a cycle the table allows" fail "a cycle among the libraries: kavanto_engine_stock -> kavanto_ui_stock -> kavanto_engine_stock" \
    "echo 'target_link_libraries(kavanto_engine_stock PRIVATE kavanto_ui_stock)' >> src/CMakeLists.txt && sed -i 's/^| \`kavanto_engine_stock\` | \`kavanto_core\` |/| \`kavanto_engine_stock\` | \`kavanto_core\`, \`kavanto_ui_stock\` |/' docs/architecture.md && grep -q 'kavanto_core\`, \`kavanto_ui_stock' docs/architecture.md"
run "a window's statement joined with +" fail "src/ui/stock/StockPage.cpp:2: a statement joined with +: \"select id, \"" \
    "printf 'QString field = \"Name\";\nQString s = QString(\"select id, \") + field\n    + QStringLiteral(\" from yprk\");\n' > src/ui/stock/StockPage.cpp"
run "texts joined with + that are no statement" pass "" \
    "printf 'QString s = QString(\"请选择 \") + name + \" 的记录\";\nQString t = \"select\";\nQString u = \"from\" + t;\n' > src/ui/stock/StockPage.cpp"
run "statement words in a comment" pass "" \
    "printf '/* select id from yprk */\n// delete from yprk\nconst char *s = \"删除 from 列表\";\n' > src/ui/stock/StockPage.cpp"
exit $failed
