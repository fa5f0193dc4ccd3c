#!/bin/sh
# The structure's checks for CI: no old program names in the code, no SQL in the windows,
# no main-window form in the pages, no widgets in the engine, core or workbooks. Run from the top of
# the work tree; exits non-zero on a finding. (--sql-warn-only, kept for older scripts,
# lists SQL under src/ui and src/app without failing.)
status=0
sql_status=1
[ "$1" = "--sql-warn-only" ] && sql_status=0

old=$(grep -rnE 'TFrm|TJH_|TOLE|TPage|Tfrm|spSkin|DBGridEh' src tests bench 2>/dev/null)
if [ -n "$old" ]; then
    echo "Old program names (rename them; docs/glossary.md keeps the old names):"
    echo "$old"
    status=1
fi

# SqlCondition.h (statement text and its bound values) and SqlError.h carry no
# QtSql and may be seen by the windows; the build keeps Sql.h and Fields.h off
# their include path as well.
sql=$(grep -rnE '#\s*include\s*[<"](QtSql|QSql[A-Za-z]*|sqlite3\.h|Sql\.h|Fields\.h)' src/ui src/app 2>/dev/null)
if [ -n "$sql" ]; then
    echo "SQL headers under src/ui or src/app (move the statement into src/engine):"
    echo "$sql"
    [ $sql_status -ne 0 ] && status=1
fi

calls=$(grep -rnE '\bSql::(run|exec|prepare|transaction)|QSqlQuery\b|QSqlDatabase\b' src/ui src/app 2>/dev/null)
if [ -n "$calls" ]; then
    echo "SQL helpers called under src/ui or src/app:"
    echo "$calls"
    [ $sql_status -ne 0 ] && status=1
fi

form=$(grep -rln 'ui_MainWindow\.h' src --include='*.cpp' --include='*.h' 2>/dev/null | grep -v '^src/ui/shell/')
if [ -n "$form" ]; then
    echo "The main window's generated form outside src/ui/shell (use ShellActions):"
    echo "$form"
    status=1
fi

widgets=$(grep -rnE '#\s*include\s*[<"](QtWidgets|QWidget|QDialog|QMessageBox|QApplication|ui_[A-Za-z]*\.h)' src/engine src/core 2>/dev/null)
if [ -n "$widgets" ]; then
    echo "Widgets in src/engine or src/core:"
    echo "$widgets"
    status=1
fi
if grep -rqE 'Qt6::Widgets|Qt6::Charts|Qt6::PrintSupport' src/engine src/core --include=CMakeLists.txt 2>/dev/null; then
    echo "An engine or core library links Qt Widgets:"
    grep -rnE 'Qt6::Widgets|Qt6::Charts|Qt6::PrintSupport' src/engine src/core --include=CMakeLists.txt
    status=1
fi

if grep -rqE 'kavanto_ui_' src/engine src/core --include=CMakeLists.txt 2>/dev/null; then
    echo "An engine or core library links a window library:"
    grep -rnE 'kavanto_ui_' src/engine src/core --include=CMakeLists.txt
    status=1
fi

# The workbooks know no window: src/excel reads and writes tables; reading a
# grid into one is the windows' side.
ui_headers=$(find src/ui -name '*.h' -exec basename {} \; 2>/dev/null | sort -u)
excel_ui=$(grep -rnE '#\s*include\s*[<"](QtWidgets|QWidget|QDialog|QMessageBox|QApplication|ui_[A-Za-z]*\.h)' src/excel 2>/dev/null)
for header in $ui_headers; do
    found=$(grep -rnE "#\s*include\s*[<\"]([^\">]*/)?$header[\">]" src/excel 2>/dev/null)
    [ -n "$found" ] && excel_ui="$excel_ui
$found"
done
excel_ui=$(printf '%s\n' "$excel_ui" | sed '/^$/d')
if [ -n "$excel_ui" ]; then
    echo "Window headers in src/excel (give the export a table; read the grid under src/ui):"
    echo "$excel_ui"
    status=1
fi
if grep -rqE 'kavanto_ui_|Qt6::Widgets|Qt6::Charts|Qt6::PrintSupport' src/excel --include=CMakeLists.txt 2>/dev/null; then
    echo "src/excel links a window library or Qt Widgets:"
    grep -rnE 'kavanto_ui_|Qt6::Widgets|Qt6::Charts|Qt6::PrintSupport' src/excel --include=CMakeLists.txt
    status=1
fi

globs=$(grep -rn 'file(GLOB' --include=CMakeLists.txt . 2>/dev/null | grep -v '^./build')
if [ -n "$globs" ]; then
    echo "Source lists by glob (list the sources):"
    echo "$globs"
    status=1
fi
exit $status
