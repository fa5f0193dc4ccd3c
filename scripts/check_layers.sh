#!/bin/sh
# The structure's checks for CI: no old program names in the code, no SQL in the windows (no SQL
# headers, calls or statement texts), no main-window form in the pages, no widgets in the engine,
# core or workbooks, no globbed sources, every library's links as docs/architecture.md's "Library
# links" table writes them (read from CMake's own link graph of a throwaway configure), and no cycle
# among the libraries.
# Run from the top of the work tree; exits non-zero on a finding. (--sql-warn-only, kept for older
# scripts, lists SQL under src/ui and src/app without failing.) CMAKE names the cmake to run.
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

# SQL statements written in a window: string literals (adjacent ones joined, as the compiler joins
# them, or joined with +) that read as a statement, and a statement put together from text in a window. The engine
# builds every statement; a window hands over at most what an engine function made.
sqltext=$(find src/ui src/app -name '*.cpp' -o -name '*.h' 2>/dev/null | sort | xargs -r perl -0777 -ne '
    my $text = $_;
    # Comments and character literals out, keeping the line count.
    my $sqlwords = qr/\b(select\s.*?\bfrom|insert\s+(or\s+\w+\s+)?into|update\s+\S+\s+set|delete\s+from|create\s+(temp\w*\s+|unique\s+)?(table|index|view|trigger))\b/is;
    $text =~ s{("(?:[^"\\\n]|\\.)*")|\x27(?:[^\x27\\\n]|\\.)*\x27|//[^\n]*|/\*.*?\*/}{defined $1 ? $1 : "\n" x ($& =~ tr/\n//)}gse;
    while ($text =~ /("(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*)/g) {
        my ($literal, $at) = ($1, $-[1]);
        (my $joined = $literal) =~ s/"\s*"//g;
        if ($joined =~ $sqlwords) {
            my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
            print "$ARGV:$line: $literal\n";
        }
    }
    # A statement joined with + from literals (and whatever stands between them): the literals of
    # one C++ statement that has a + outside its literals, read as one text.
    my $statement = qr{"(?:[^"\\\n]|\\.)*"};
    while ($text =~ /((?:$statement|[^;{}"])+)/g) {
        my ($chunk, $at) = ($1, $-[1]);
        (my $outside = $chunk) =~ s/$statement//g;
        next unless $outside =~ /\+/;
        my @literals = $chunk =~ /($statement)/g;
        next unless @literals > 1;
        my $joined = join "", map { substr($_, 1, -1) } @literals;
        if ($joined =~ $sqlwords) {
            my $first = $at + index($chunk, $literals[0]);
            my $line = 1 + (substr($text, 0, $first) =~ tr/\n//);
            print "$ARGV:$line: a statement joined with +: $literals[0]\n";
        }
    }
    while ($text =~ /\b(SqlCondition\s*[({]|MemoryTable::read\s*\(\s*\{)/g) {
        my $line = 1 + (substr($text, 0, $-[1]) =~ tr/\n//);
        print "$ARGV:$line: a statement put together in a window\n";
    }
')
if [ -n "$sqltext" ]; then
    echo "SQL statements written or assembled under src/ui or src/app (build them in src/engine):"
    echo "$sqltext"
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
# Every library's links against the table in docs/architecture.md ("Library links"), the one place
# they are written: CMake's own graph of a throwaway configure gives each target's direct links.
# A link missing from the table, a table row's link the build no longer makes, a library of src/
# without a row and a row without a library are all findings, so the table stays the graph.
links_dir=$(mktemp -d "${TMPDIR:-/tmp}/kavanto-links.XXXXXX")
trap 'rm -rf "$links_dir"' EXIT
# Only the whole graph, not one file per target.
printf 'set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n' \
    > "$links_dir/CMakeGraphVizOptions.cmake"
if ! "${CMAKE:-cmake}" -S . -B "$links_dir" --graphviz="$links_dir/links.dot" > "$links_dir/configure.txt" 2>&1; then
    echo "The link graph could not be read: configuring the tree failed:"
    cat "$links_dir/configure.txt"
    status=1
else
    grep -rhoE 'add_(library|executable)\( *[A-Za-z0-9_.+-]+' src --include=CMakeLists.txt \
        | sed 's/.*( *//' | sort -u > "$links_dir/targets.txt"
    link_findings=$(awk -v targets="$links_dir/targets.txt" -v graph="$links_dir/links.dot" '
        BEGIN {
            while ((getline t < targets) > 0) ours[t] = 1
            # The table: rows "| `target` | `linked`, ... |" under the "## Library links" heading.
            while ((getline line < "docs/architecture.md") > 0) {
                if (line ~ /^## /) { intable = (line ~ /^## Library links/); continue }
                if (!intable || line !~ /^\| *`/) continue
                split(line, cell, "|")
                name = cell[2]; gsub(/[` ]/, "", name)
                rows[name] = 1
                rest = cell[3]
                while (match(rest, /`[^`]+`/)) {
                    allowed[name SUBSEP substr(rest, RSTART + 1, RLENGTH - 2)] = 1
                    rest = substr(rest, RSTART + RLENGTH)
                }
            }
            # The graph: node lines carry the target name, edge lines two node ids.
            while ((getline line < graph) > 0) {
                if (line ~ /\[ label = "/) {
                    split(line, q, "\"")
                    label[q[2]] = q[4]
                } else if (line ~ /" -> "/) {
                    split(line, q, "\"")
                    edge[q[2] SUBSEP q[4]] = 1
                }
            }
            for (e in edge) {
                split(e, end, SUBSEP)
                from = label[end[1]]; to = label[end[2]]
                if (!(from in ours) || to !~ /^kavanto_/) continue
                if (index(to, from "_resources_") == 1) continue   # its own Qt resources
                linked[from SUBSEP to] = 1
                if (!((from SUBSEP to) in allowed))
                    print "not in the table: " from " -> " to
            }
            # A cycle among our libraries is a finding even when the table allows every edge of
            # it: static libraries that need each other have no layer order (a depth-first walk;
            # each cycle is named once, from the first of its libraries in name order).
            for (l in linked) {
                split(l, end, SUBSEP)
                next_of[end[1]] = next_of[end[1]] " " end[2]
            }
            count = 0
            for (t in ours) sorted[++count] = t
            for (i = 2; i <= count; i++)
                for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
                    swap = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = swap
                }
            for (i = 1; i <= count; i++) if (!(sorted[i] in done)) walk(sorted[i], 0)
            for (t in ours) if (!(t in rows)) print "a library without a row: " t
            for (r in rows) if (!(r in ours)) print "a row without a library: " r
            for (a in allowed) if (!(a in linked)) {
                split(a, end, SUBSEP)
                print "in the table, not linked: " end[1] " -> " end[2]
            }
        }
        # Depth-first: on_path[name] is the place of name on the current path, path[] the path.
        function walk(name, depth,    targets, n, k, to, cycle, m) {
            on_path[name] = depth + 1
            path[depth] = name
            n = split(next_of[name], targets, " ")
            for (k = 1; k <= n; k++) {
                to = targets[k]
                if (to in on_path) {
                    cycle = to
                    for (m = on_path[to]; m <= depth; m++) cycle = cycle " -> " path[m]
                    print "a cycle among the libraries: " cycle " -> " to
                } else if (!(to in done)) {
                    walk(to, depth + 1)
                }
            }
            delete on_path[name]
            done[name] = 1
        }' | sort)
    if [ -n "$link_findings" ]; then
        echo "Library links that differ from docs/architecture.md (Library links) or close a cycle (a"
        echo "forbidden link is removed from CMake, an allowed new one written into the table):"
        echo "$link_findings"
        status=1
    fi
fi
exit $status
