/*
 * Qt Test cases for the DataGrid widget. They cover title-click sort markers and stable sorts,
 * exact footer sums over in-memory rows and SQL statements, and column widths fitted to their
 * content. They also cover tooltips for cut texts, very long texts, banded two-row titles, hidden
 * columns, exports, tick columns, row clicks and selection, cell styles and failed queries. Most
 * cases fill a fresh grid with loadMovements, act through the DataGrid API or the underlying view
 * and header, then read back through DataGrid, its GridModel roles or the view. The test object is
 * handed out by newDataGridTest.
 */
#include "DataGrid.h"
#include "GridExport.h"
#include "GridFormat.h"
#include "GridHeaderView.h"
#include "GridSqlSource.h"
#include "GridTestData.h"
#include "Sql.h"

#include <QHelpEvent>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QToolTip>
#include <QTest>

// Registers GridSortMarker with the meta-type system so it can be a QTest data column, be fetched
// with QFETCH and be printed by QCOMPARE.
Q_DECLARE_METATYPE(GridSortMarker)

// The grid widget: title-click sort markers, footers, banded titles, hidden
// and tick columns, selection and clicks, master/detail.
class DataGridTest : public QObject
{
    Q_OBJECT

    // A small movement list: the date column (position 2) is what the loaders
    // give the descending marker.
    static void loadMovements(DataGrid &grid)
    {
        // Column positions used below: 0 id, 1 商品名称, 2 进货日期, 3 进货数量, 4 进货单价, 5 合计. Ids 3 and 4
        // share the date 2024-02-10, which lets the date case check that ties keep their loaded
        // order.
        grid.setRows({"id", "商品名称", "进货日期", "进货数量", "进货单价", "合计"},
                     {
                         {1, "螺丝", "2024-03-01", 10.0, 2.5, 25.0},
                         {2, "垫圈", "2024-01-15", 9.0, 11.25, 101.25},
                         {3, "螺母", "2024-02-10", 100.0, 0.5, 50.0},
                         {4, "扳手", "2024-02-10", 1.0, 35.0, 35.0},
                     });
    }

    // Reads the id of every displayed row in display order, so sort checks compare ids rather than
    // whole records.
    static QList<int> idsShown(const DataGrid &grid)
    {
        QList<int> ids;
        for (int r = 0; r < grid.rowCount(); ++r)
            ids.append(grid.value(r, QStringLiteral("id")).toInt());
        return ids;
    }

private slots:
    // Each row gives a preset marker, a field, and the id orders expected after the first and the
    // second title click.
    void titleClicksAlternateMarkers_data()
    {
        QTest::addColumn<GridSortMarker>("preset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QList<int>>("firstClick");
        QTest::addColumn<QList<int>>("secondClick");
        // Prices 2.5, 11.25, 0.5, 35 ascend as ids 3, 1, 2, 4.
        QTest::newRow("no marker: ascending first")
            << GridSortMarker::None << "进货单价" << QList<int>{3, 1, 2, 4} << QList<int>{4, 2, 1, 3};
        // Quantities 10, 9, 100, 1 sort numerically as 1, 9, 10, 100, giving ids 4, 2, 1, 3.
        // Compared as text, "1" < "10" < "100" < "9" would give 4, 1, 3, 2 instead.
        QTest::newRow("numbers as numbers")
            << GridSortMarker::None << "进货数量" << QList<int>{4, 2, 1, 3} << QList<int>{3, 1, 2, 4};
        // Dates ascend as 01-15, 02-10, 02-10, 03-01, giving 2, 3, 4, 1. Descending gives 1, 3, 4,
        // 2. In both directions the tied ids 3 and 4 stay in loaded order, so the sort must be
        // stable.
        QTest::newRow("preset descending date: ascending first")
            << GridSortMarker::Descending << "进货日期" << QList<int>{2, 3, 4, 1} << QList<int>{1, 3, 4, 2};
        QTest::newRow("preset ascending: descending first")
            << GridSortMarker::Ascending << "进货单价" << QList<int>{4, 2, 1, 3} << QList<int>{3, 1, 2, 4};
    }
    // The third click must repeat the first, so markers alternate rather than cycle back to None.
    void titleClicksAlternateMarkers()
    {
        QFETCH(GridSortMarker, preset);
        QFETCH(QString, field);
        QFETCH(QList<int>, firstClick);
        QFETCH(QList<int>, secondClick);
        DataGrid grid;
        loadMovements(grid);
        const int column = grid.columnOf(field);
        grid.setSortMarker(column, preset);
        QCOMPARE(idsShown(grid), (QList<int>{1, 2, 3, 4})); // presetting does not sort

        // Any preset other than Ascending, None included, makes the first click ascending. An
        // Ascending preset makes it descending.
        const GridSortMarker first = preset == GridSortMarker::Ascending ? GridSortMarker::Descending
                                                                         : GridSortMarker::Ascending;
        const GridSortMarker second = first == GridSortMarker::Ascending ? GridSortMarker::Descending
                                                                         : GridSortMarker::Ascending;
        grid.titleClick(column);
        QCOMPARE(grid.sortMarker(column), first);
        QCOMPARE(idsShown(grid), firstClick);
        grid.titleClick(column);
        QCOMPARE(grid.sortMarker(column), second);
        QCOMPARE(idsShown(grid), secondClick);
        grid.titleClick(column);
        QCOMPARE(grid.sortMarker(column), first);
        QCOMPARE(idsShown(grid), firstClick);
    }

    // Markers are kept per column. Clicking columns 4 and then 3 sorts only by the last clicked
    // column, leaving column 2's preset Descending untouched.
    void otherColumnsKeepTheirMarkers()
    {
        DataGrid grid;
        loadMovements(grid);
        grid.setSortMarker(2, GridSortMarker::Descending);
        grid.titleClick(4);
        grid.titleClick(3);
        QCOMPARE(grid.sortMarker(2), GridSortMarker::Descending);
        QCOMPARE(grid.sortMarker(4), GridSortMarker::Ascending);
        QCOMPARE(grid.sortMarker(3), GridSortMarker::Ascending);
        // Quantity ascending orders the rows as 4, 2, 1, 3, so the last click alone decides the
        // row order.
        QCOMPARE(idsShown(grid), (QList<int>{4, 2, 1, 3}));
        // The header's click signal runs the same sort.
        emit grid.view()->horizontalHeader()->sectionClicked(3);
        QCOMPARE(grid.sortMarker(3), GridSortMarker::Descending);
        // The marker is also published through the model's header data under SortMarkerRole, so
        // the header can draw it.
        QCOMPARE(grid.view()->model()->headerData(3, Qt::Horizontal, GridModel::SortMarkerRole).toInt(),
                 int(GridSortMarker::Descending));
    }

    // After the sort the current row is looked up again and must still hold the record with id 2.
    void sortKeepsTheCurrentRecord()
    {
        DataGrid grid;
        loadMovements(grid);
        grid.setCurrentRow(1); // id 2
        grid.titleClick(grid.columnOf(QStringLiteral("进货数量")));
        QCOMPARE(grid.value(grid.currentRow(), QStringLiteral("id")).toInt(), 2);
    }

    // Footers hold either fixed text or a sum with an optional number format. A column with
    // neither reads back as an empty string.
    void footerTextAndSums()
    {
        DataGrid grid;
        loadMovements(grid);
        grid.setFooterText(1, QStringLiteral("全部采购进货记录合计"));
        grid.setFooterSum(grid.columnOf(QStringLiteral("合计")), QStringLiteral("#0.00"));
        grid.setFooterSum(grid.columnOf(QStringLiteral("进货数量")));
        QCOMPARE(grid.footerText(1), QStringLiteral("全部采购进货记录合计"));
        // 25 + 101.25 + 50 + 35 = 211.25, formatted with "#0.00".
        QCOMPARE(grid.footerText(grid.columnOf(QStringLiteral("合计"))), QStringLiteral("211.25"));
        // With no format given, 10 + 9 + 100 + 1 shows as "120", with no decimals.
        QCOMPARE(grid.footerText(grid.columnOf(QStringLiteral("进货数量"))), QStringLiteral("120"));
        QCOMPARE(grid.footerText(0), QString());

        // A ticked change shows in the sum; a sort does not change it.
        grid.titleClick(grid.columnOf(QStringLiteral("合计")));
        // The sort reorders rows but leaves the sum at 211.25.
        QCOMPARE(grid.footerText(grid.columnOf(QStringLiteral("合计"))), QStringLiteral("211.25"));
        // clearFooter removes the sum, and the footer then reads empty.
        grid.clearFooter(grid.columnOf(QStringLiteral("合计")));
        QCOMPARE(grid.footerText(grid.columnOf(QStringLiteral("合计"))), QString());
    }

    // The expected sum is rebuilt from GridTestDatabase::quantity for ids 1 to 50000. The footer
    // must therefore cover every row the statement returns, whatever the ORDER BY.
    void footerSumsOverAllRowsOfAStatement()
    {
        GridTestDatabase data(50000);
        DataGrid grid;
        grid.setSource(std::make_unique<GridSqlSource>(
            QStringLiteral("SELECT id, 数量 AS 进货数量, 合计 FROM moves ORDER BY id DESC"), QVariantList{},
            QStringLiteral("id"), data.connectionName()));
        grid.setFooterSum(1, QStringLiteral("#,##0.00"));
        double quantity = 0;
        for (int id = 1; id <= 50000; ++id)
            quantity += GridTestDatabase::quantity(id);
        QCOMPARE(grid.footerText(1), GridFormat::number(quantity, QStringLiteral("#,##0.00")));
        // The "#,##0.00" format must insert group separators.
        QVERIFY(grid.footerText(1).contains(QLatin1Char(',')));
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Once the grid is shown, the view's model reports all 50000 rows of the statement.
        QCOMPARE(grid.view()->model()->rowCount(), 50000);
    }

    void footerSumsAreExact()
    {
        // Added as doubles, 1e15 + 0.3 - 1e15 leaves 0.25.
        DataGrid memory;
        // 1e15, 0.3 and -1e15 must sum to exactly 0.3.
        memory.setRows({"id", "合计"}, {{1, 1e15}, {2, 0.3}, {3, -1e15}});
        memory.setFooterSum(1);
        QCOMPARE(memory.footerText(1), QStringLiteral("0.3"));

        GridTestDatabase data(1);
        DataGrid statement;
        // The same three values through a SQL source must also give exactly 0.3, so statement sums
        // are not plain double additions either.
        statement.setSource(std::make_unique<GridSqlSource>(
            QStringLiteral("SELECT 1 AS id, 1e15 AS 合计 UNION ALL SELECT 2, 0.3 UNION ALL SELECT 3, -1e15"),
            QVariantList{}, QStringLiteral("id"), data.connectionName()));
        statement.setFooterSum(1);
        QCOMPARE(statement.footerText(1), QStringLiteral("0.3"));
    }

    // A noisy double sum of these rows is 986394.6755000006; added exactly
    // they make 986394.6755.
    void footerOfFourDecimalAmounts()
    {
        // Thirty-nine amounts with four decimals each.
        const QList<double> amounts{
            27216.8201, 17226.0499, 4574.2664,  6265.5411,  17761.2941, 13587.1385, 39631.9938, 27694.6398,
            48351.5885, 7873.0209,  45401.2694, 10040.7834, 36179.8205, 14652.1324, 48577.8515, 15931.695,
            45223.3857, 10821.9857, 24222.4945, 48762.1755, 8144.6333,  34962.7153, 51476.4468, 40365.7989,
            50682.7889, 19538.8447, 9764.2019,  2390.4313,  9322.1537,  54015.2147, 5255.636,   40153.6351,
            5391.844,   24689.4958, 17681.7974, 12775.7269, 46182.2046, 39426.7643, 4178.3952};
        QList<QVariantList> rows;
        QString sql;
        for (int i = 0; i < amounts.size(); ++i) {
            rows.append({i + 1, amounts.at(i)});
            // Formatting with 17 significant digits lets each SQL literal read back as the same
            // double held in the in-memory rows.
            const QString value = QString::number(amounts.at(i), 'g', 17);
            // The first SELECT names the columns id and 合计, and each later UNION ALL row follows
            // those names.
            sql += i == 0 ? QStringLiteral("SELECT 1 AS id, %1 AS 合计").arg(value)
                          : QStringLiteral(" UNION ALL SELECT %1, %2").arg(i + 1).arg(value);
        }
        DataGrid memory;
        memory.setRows({"id", "合计"}, rows);
        GridTestDatabase data(1);
        DataGrid statement;
        statement.setSource(
            std::make_unique<GridSqlSource>(sql, QVariantList{}, QStringLiteral("id"), data.connectionName()));
        // Checks that the UNION ALL statement returned every amount as its own row.
        QCOMPARE(statement.rowCount(), int(amounts.size()));
        // The in-memory grid and the statement grid must give identical footers.
        for (DataGrid *grid : {&memory, &statement}) {
            grid->setFooterSum(1);
            QCOMPARE(grid->footerText(1), QStringLiteral("986394.6755"));
            grid->setFooterSum(1, QStringLiteral("#,##0.000"));
            // With three decimals, 986394.6755 rounds to 986,394.676.
            QCOMPARE(grid->footerText(1), QStringLiteral("986,394.676")); // rounded on the exact sum
        }
    }

    // What a column needs: its title (caption only, with the marker's room),
    // its footer, its longest cell. Pages give narrow widths; the view shows
    // at least what the content needs.
    void columnsFitTheirContent_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("sumFooter");
        QTest::addColumn<QString>("widest");
        // Two cells of 123456789.25 sum to 246913578.5 in the footer, which is then wider than
        // either cell.
        QTest::newRow("nine-digit footer") << "合计" << QVariant(123456789.25) << true << "246913578.5";
        QTest::newRow("long address") << "地址" << QVariant(QStringLiteral("广东省深圳市南山区科技园南区高新南七道数字技术园B2栋")) << false
                                      << "广东省深圳市南山区科技园南区高新南七道数字技术园B2栋";
        // The text before '|' is the band and the text after it is this column's caption. The
        // caption is the widest part the column itself must fit.
        QTest::newRow("two-row title") << "期初库存|有时间进货金额" << QVariant(1.5) << false << "有时间进货金额";
    }
    void columnsFitTheirContent()
    {
        QFETCH(QString, title);
        QFETCH(QVariant, value);
        QFETCH(bool, sumFooter);
        QFETCH(QString, widest);
        DataGrid grid;
        grid.setRows({"id", "value"}, {{1, value}, {2, value}});
        grid.setColumnTitle(1, title);
        // 30 pixels is narrower than any of the contents below.
        grid.setColumnWidth(1, 30); // the page's width
        if (sumFooter)
            grid.setFooterSum(1);
        const QFontMetrics metrics(grid.view()->font());
        const GridModel &model = *grid.model();
        // ContentWidthRole on the header covers the caption and the footer; on a cell it covers
        // that cell's text.
        const int titleAndFooter = model.headerData(1, Qt::Horizontal, GridModel::ContentWidthRole).toInt();
        const int cell = model.index(0, 1).data(GridModel::ContentWidthRole).toInt();
        const int needed = qMax(titleAndFooter, cell);
        QVERIFY(needed > metrics.horizontalAdvance(widest));
        if (title.contains(QLatin1Char('|'))) // the band is not this column's alone
            QVERIFY(titleAndFooter < metrics.horizontalAdvance(title));
        // The view widens the column to the larger of the two needs, while columns() still reports
        // the page's 30.
        QCOMPARE(grid.view()->columnWidth(1), needed);
        QCOMPARE(grid.columns().at(1).width, 30);
        // A page width above the content stands.
        grid.setColumnWidth(1, needed + 40);
        QCOMPARE(grid.view()->columnWidth(1), needed + 40);
    }

    // Where the user narrowed a column, its texts show whole in a tooltip;
    // a text that fits has none.
    void cutTextsShowWholeInTooltips()
    {
        const QString address = QStringLiteral("深圳市南山区科技园南区高新南七道数字技术园B2栋");
        DataGrid grid;
        grid.setRows({"id", "地址", "电话"}, {{1, address, QStringLiteral("0755-26688888")}});
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView *header = grid.view()->horizontalHeader();
        // The resize runs between a mouse press and a release on the header, so it counts as a
        // user's drag rather than a programmatic width.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        header->resizeSection(1, 40);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(grid.view()->columnWidth(1), 40);

        QWidget *viewport = grid.view()->viewport();
        // Sends a tooltip help event straight to the viewport. It returns the tooltip text if one
        // is visible, otherwise an empty string.
        const auto tipAt = [viewport](const QPoint &pos) {
            QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
            QCoreApplication::sendEvent(viewport, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QRect cut = grid.view()->visualRect(grid.model()->index(0, 1));
        // QTRY_ retries because the tooltip may not appear at once.
        QTRY_COMPARE(tipAt(cut.center()), address);
        const QRect fits = grid.view()->visualRect(grid.model()->index(0, 2));
        // Asks for a tooltip over the phone number cell, which fits its column; no tooltip may
        // remain visible.
        tipAt(fits.center());
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A text longer than any cell shows is shown, measured and tipped from its
    // first 2000 characters (a tool's memo of megabytes froze the list);
    // the record keeps it whole.
    void longTextsAreShownCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // 2000 characters is the most shown uncut.
        const QString fits(2000, QLatin1Char('a'));
        QTest::newRow("short") << QStringLiteral("备注") << QStringLiteral("备注");
        QTest::newRow("exactly the most") << fits << fits;
        // One character over the limit keeps the first 2000 and adds U+2026, a horizontal
        // ellipsis.
        QTest::newRow("one more") << fits + QLatin1Char('b') << fits + QChar(0x2026);
        QTest::newRow("megabytes") << QString(3'000'000, QLatin1Char('m')) << QString(2000, QLatin1Char('m')) + QChar(0x2026);
        // A character of two code units across the cut is left out whole.
        const QString emoji = QStringLiteral("\U0001F600");
        // The emoji fills code units 1999 and 2000. Cutting at 2000 would split its surrogate
        // pair, so the whole emoji is dropped and 1999 units remain before the ellipsis.
        QTest::newRow("no half character")
            << QString(1999, QLatin1Char('a')) + emoji + QStringLiteral("tail") << QString(1999, QLatin1Char('a')) + QChar(0x2026);
    }
    void longTextsAreShownCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        DataGrid grid;
        grid.setRows({"id", "备注"}, {{1, text}});
        const QModelIndex cell = grid.model()->index(0, 1);
        // DisplayRole gives the cut text.
        QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
        // value() still returns the full text.
        QCOMPARE(grid.value(0, QStringLiteral("备注")).toString(), text);
        const int width = grid.view()->fontMetrics().horizontalAdvance(shown);
        // The measured width may exceed the shown text's width by no more than 40 pixels of
        // margin. That bounds the work done on megabyte texts.
        QVERIFY2(cell.data(GridModel::ContentWidthRole).toInt() <= width + 40,
                 qPrintable(QString::number(cell.data(GridModel::ContentWidthRole).toInt())));
    }

    void bandedTitlesDoubleTheHeader()
    {
        DataGrid grid;
        loadMovements(grid);
        // static_cast relies on the grid installing a GridHeaderView as its horizontal header.
        auto *header = static_cast<GridHeaderView *>(grid.view()->horizontalHeader());
        const int oneRow = header->sizeHint().height();
        QVERIFY(!header->hasBands());
        grid.setColumnTitle(3, QStringLiteral("进货|数量"));
        grid.setColumnTitle(4, QStringLiteral("进货|单价"));
        QVERIFY(header->hasBands());
        // One banded title is enough to give the header two text rows, doubling its height hint.
        QCOMPARE(header->sizeHint().height(), 2 * oneRow);
        // Bands of hidden columns do not count.
        grid.hideColumns({QStringLiteral("进货数量"), QStringLiteral("进货单价")});
        // With both banded columns hidden no band is visible, so the header falls back to one row.
        QVERIFY(!header->hasBands());
        QCOMPARE(header->sizeHint().height(), oneRow);
    }

    void hiddenColumnsByField()
    {
        DataGrid grid;
        loadMovements(grid);
        // An unknown field in the list is skipped without failing the call.
        grid.hideColumns({QStringLiteral("id"), QStringLiteral("合计"), QStringLiteral("no such field")});
        QVERIFY(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("id"))));
        QVERIFY(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("合计"))));
        QVERIFY(!grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("商品名称"))));
        QVERIFY(!grid.columns().at(0).visible);
        // Hidden fields are still read by the pages.
        QCOMPARE(grid.rowValues(0).value(QStringLiteral("id")).toInt(), 1);
        grid.setColumnVisible(0, true);
        QVERIFY(!grid.view()->isColumnHidden(0));
        // Showing the column again must give it a non-zero width, not the zero width of its hidden
        // state.
        QVERIFY(grid.view()->columnWidth(0) > 0);
    }

    // An export takes the columns the user sees, in the order and under the
    // titles shown, and the rows in the order shown.
    void exportTableIsWhatTheGridShows()
    {
        DataGrid grid;
        loadMovements(grid);
        QList<GridColumn> columns = grid.columns();
        // Moves 合计 from position 5 to 1, giving id, 合计, 商品名称, 进货日期, 进货数量, 进货单价. Hiding id and 进货单价
        // then leaves the four fields expected below.
        columns.move(5, 1); // 合计 dragged next to the id
        grid.setColumns(columns);
        grid.hideColumns({QStringLiteral("id"), QStringLiteral("进货单价")});
        grid.setColumnTitle(grid.columnOf(QStringLiteral("进货数量")), QStringLiteral("进货|数量"));
        grid.titleClick(grid.columnOf(QStringLiteral("合计")));

        // The export reads the grid's current column set and display order.
        const ExportTable table = gridExportTable(grid);
        QStringList fields, titles;
        for (const ExportColumn &column : table.columns) {
            fields << column.field;
            titles << column.title;
        }
        QCOMPARE(fields, (QStringList{"合计", "商品名称", "进货日期", "进货数量"}));
        // A banded title is exported raw, with its '|'.
        QCOMPARE(titles, (QStringList{"合计", "商品名称", "进货日期", "进货|数量"}));
        // The export shares the grid's own row source rather than a separate copy of the rows.
        QCOMPARE(table.rows, grid.source());
        QList<int> ids;
        for (int r = 0; r < table.rows->rowCount(); ++r)
            ids << table.rows->value(r, table.rows->fieldIndex(QStringLiteral("id"))).toInt();
        QCOMPARE(ids, idsShown(grid));
        // Sorting by 合计 ascending (25, 35, 50, 101.25) gives ids 1, 4, 3, 2.
        QCOMPARE(ids, (QList<int>{1, 4, 3, 2}));
    }

    void columnSetFollowsUserWidths()
    {
        DataGrid grid;
        loadMovements(grid);
        grid.setColumnWidth(1, 120);
        QCOMPARE(grid.view()->columnWidth(1), 120);
        // A width set directly on the header is written back into the grid's column set.
        grid.view()->horizontalHeader()->resizeSection(1, 150); // a drag
        QCOMPARE(grid.columns().at(1).width, 150);
        grid.hideColumns({QStringLiteral("商品名称")});
        // Hiding a column keeps its recorded width.
        QCOMPARE(grid.columns().at(1).width, 150);
        // Loading rows again starts from default columns.
        loadMovements(grid);
        QVERIFY(grid.columns().at(1).visible);
        QCOMPARE(grid.columns().at(1).sortMarker, GridSortMarker::None);
    }

    void tickColumnToggles()
    {
        DataGrid grid;
        // The stored values 0, 1, true and "True" cover the integer, bool and string forms a tick
        // column may meet.
        grid.setRows({"id", "选择"}, {{1, 0}, {2, 1}, {3, true}, {4, "True"}});
        grid.setCheckBoxColumn(1, true);
        grid.setFooterSum(1);
        const QAbstractItemModel *model = grid.view()->model();
        QCOMPARE(model->data(model->index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model->data(model->index(1, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model->data(model->index(2, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model->data(model->index(3, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A tick column shows only its check box, with no display text.
        QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QString());
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable);
        // Only the tick column is user-checkable.
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable));

        QSignalSpy toggled(&grid, &DataGrid::checkToggled);
        // Ticking through the model emits checkToggled with row, field and new state, and stores
        // the tick as 1 in the record.
        grid.view()->model()->setData(model->index(0, 1), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.at(0).at(0).toInt(), 0);
        QCOMPARE(toggled.at(0).at(1).toString(), QStringLiteral("选择"));
        QCOMPARE(toggled.at(0).at(2).toBool(), true);
        QCOMPARE(grid.value(0, QStringLiteral("选择")).toInt(), 1);
        // Text in a tick column counts as no number in the sum, as in SQL.
        QCOMPARE(grid.footerText(1), QStringLiteral("3"));
    }

    void clickAndSelection()
    {
        DataGrid grid;
        loadMovements(grid);
        grid.resize(640, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy clicked(&grid, &DataGrid::rowClicked);
        QTableView *view = grid.view();
        // Clicks the center of row 2, column 1, which holds id 3.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 1)).center());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 2);
        // The second signal argument is the clicked row's record as a map of field to value.
        QCOMPARE(clicked.at(0).at(1).toMap().value(QStringLiteral("id")).toInt(), 3);
        QCOMPARE(grid.currentRow(), 2);

        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(0, 1)).center());
        // A Ctrl-click adds row 0 to the selection. selectedRows returns rows in ascending order,
        // whatever the click order.
        QCOMPARE(grid.selectedRows(), (QList<int>{0, 2}));
        QCOMPARE(grid.selectedValues(QStringLiteral("id")), (QVariantList{1, 3}));

        // With multi-select off, a Ctrl-click replaces the selection instead of extending it.
        grid.setMultiSelect(false);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(3, 1)).center());
        QCOMPARE(grid.selectedRows(), (QList<int>{3}));
    }

    void cellStyle()
    {
        DataGrid grid;
        loadMovements(grid);
        // The callback is asked for each row and field. Returning a default GridCellStyle leaves
        // the cell unstyled.
        grid.setCellStyle([&grid](int row, const QString &field) {
            GridCellStyle style;
            if (field == QStringLiteral("进货数量") && grid.value(row, field).toDouble() < 5)
                style.foreground = Qt::red;
            return style;
        });
        const QAbstractItemModel *model = grid.view()->model();
        // Only row 3 (id 4, quantity 1) is below 5, so only it turns red.
        QCOMPARE(model->data(model->index(3, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // Unstyled cells return no ForegroundRole value at all, not a default color.
        QVERIFY(!model->data(model->index(0, 3), Qt::ForegroundRole).isValid());
        // The rule names only 进货数量, so the date cell of the same row is unaffected.
        QVERIFY(!model->data(model->index(3, 2), Qt::ForegroundRole).isValid());
    }

    void failedQueryLeavesTheGrid()
    {
        DataGrid grid;
        loadMovements(grid);
        // A statement that cannot run throws Sql::Error out of setQuery.
        QVERIFY_THROWS_EXCEPTION(Sql::Error, grid.setQuery(QStringLiteral("SELECT broken FROM")));
        // The earlier four rows stay in the grid after the failed query.
        QCOMPARE(grid.rowCount(), 4);
    }
};

// Factory for the test object. It is created without a parent, so the caller must delete it or
// hand it on.
QObject *newDataGridTest()
{
    return new DataGridTest;
}

#include "DataGridTest.moc"
