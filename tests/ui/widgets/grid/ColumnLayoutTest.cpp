/*
 * Tests how a DataGrid's column layout is restored, saved and loaded through files under
 * smnewcolumn/ in a TestHome, and how default widths scale with the grid's font. loadPurchases
 * fills a grid with three rows for a field list. restoreColumnLayout applies a stored layout or
 * writes scaled defaults, saveColumnLayout writes the grid's columns back, and loadColumnLayout
 * applies a file only when one is there. RecordingMessages captures the reports made for
 * unreadable, oversize or foreign files and for a folder that cannot be written. Font-dependent
 * checks first call setKnownFont to confirm the exact font and advances that the hand-worked width
 * table assumes.
 */
#include "ColumnLayout.h"
#include "DataGrid.h"
#include "RecordingMessages.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The layout files in smnewcolumn/: first load, round trip, stale and broken
// files, and a folder that cannot be written.
class ColumnLayoutTest : public QObject
{
    Q_OBJECT

    static const QStringList &purchaseFields()
    {
        // The id comes first, and the default width lists cover only the columns after it: 13
        // movement widths for these 14 fields.
        static const QStringList fields{"id", "商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量",
                                        "进货单价", "合计", "已付金额", "欠款金额", "供货商", "进货人", "备注"};
        return fields;
    }

    static void loadPurchases(DataGrid &grid, const QStringList &fields = purchaseFields())
    {
        QList<QVariantList> rows;
        // Ids run from 3 down to 1, so row 0 holds id 3, as savedLayoutComesBack checks.
        for (int id = 3; id >= 1; --id) {
            QVariantList row;
            // Text fields get their name plus the id; the two numeric fields get id * 10, so a
            // column sums 10 + 20 + 30 = 60, the 60.00 footer checked later.
            for (const QString &f : fields) {
                if (f == QLatin1String("id"))
                    row.append(id);
                else if (f == QStringLiteral("合计") || f == QStringLiteral("进货数量"))
                    row.append(id * 10.0);
                else
                    row.append(f + QString::number(id));
            }
            rows.append(row);
        }
        grid.setRows(fields, rows);
    }

    static QList<int> widths(const DataGrid &grid)
    {
        QList<int> result;
        for (const GridColumn &c : grid.columns())
            result.append(c.width);
        return result;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unopenable file reads as empty bytes, which then fails to parse or to
        // compare.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The default widths as the grid's font scales them (ColumnLayout::
    // scaledWidths: scale = max(1, advance of "0000-00-00" / 60), each width w
    // becoming w * scale rounded to the nearest pixel), worked out by hand for
    // WenQuanYi Micro Hei (fonts-wqy-microhei) unhinted: 2048 units to the em,
    // a digit advances 1128 units and "-" 659, each advance taken down to a
    // 1/64 pixel.
    struct ScaledDefaults {
        // The key atPixelSize looks rows up by.
        int pixelSize;
        double dateAdvance;  // of "0000-00-00"
        QList<int> movement; // ColumnLayout::kMovementWidths scaled
        QList<int> partner;  // ColumnLayout::kPartnerWidths scaled
    };
    static const QList<ScaledDefaults> &scaledDefaults()
    {
        // Each movement list has 13 widths and each partner list 15, one per column after the id
        // in the grids that use them.
        static const QList<ScaledDefaults> table{
            // 10 px: digit 5.5, "-" 3.203125; date 8 * 5.5 + 2 * 3.203125 =
            // 50.40625, under 60: the scale stays 1 and the defaults stand.
            {10,
             50.40625,
             {120, 120, 110, 94, 75, 50, 50, 68, 65, 50, 60, 80, 120},
             {80, 60, 90, 68, 68, 60, 62, 60, 60, 60, 62, 60, 64, 60, 90}},
            // 12 px: digit 6.609375, "-" 3.859375; date 60.59375; scale
            // 1.0098958: 120 -> 121.19 = 121, 94 -> 94.93 = 95, 75 -> 75.74 = 76,
            // 50 -> 50.49 = 50, 68 -> 68.67 = 69, 65 -> 65.64 = 66, 60 -> 60.59 =
            // 61, 80 -> 80.79 = 81, 90 -> 90.89 = 91, 62 -> 62.61 = 63, 64 ->
            // 64.63 = 65.
            {12,
             60.59375,
             {121, 121, 111, 95, 76, 50, 50, 69, 66, 50, 61, 81, 121},
             {81, 61, 91, 69, 69, 61, 63, 61, 61, 61, 63, 61, 65, 61, 91}},
            // 24 px: digit 13.21875, "-" 7.71875; date 121.1875; scale
            // 2.0197917: 120 -> 242.38 = 242, 110 -> 222.18 = 222, 94 -> 189.86 =
            // 190, 75 -> 151.48 = 151, 50 -> 100.99 = 101, 68 -> 137.35 = 137,
            // 65 -> 131.29 = 131, 60 -> 121.19 = 121, 80 -> 161.58 = 162,
            // 90 -> 181.78 = 182, 62 -> 125.23 = 125, 64 -> 129.27 = 129.
            {24,
             121.1875,
             {242, 242, 222, 190, 151, 101, 101, 137, 131, 101, 121, 162, 242},
             {162, 121, 182, 137, 137, 121, 125, 121, 121, 121, 125, 121, 129, 121, 182}},
        };
        return table;
    }
    static const ScaledDefaults &atPixelSize(int pixelSize)
    {
        for (const ScaledDefaults &d : scaledDefaults())
            if (d.pixelSize == pixelSize)
                return d;
        // qFatal ends the process, so the return after it is never reached.
        qFatal("no scaled defaults for %d px", pixelSize);
        return scaledDefaults().constFirst();
    }

    // Gives the grid the font of a row of scaledDefaults(); false (and why)
    // when the font is not the one the row was worked out for.
    static bool setKnownFont(DataGrid &grid, int pixelSize = 24)
    {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(pixelSize);
        font.setHintingPreference(QFont::PreferNoHinting);
        grid.setFont(font);
        // QFontInfo reports the family actually matched, which differs from the one asked for when
        // that font is missing.
        const QString family = QFontInfo(grid.font()).family();
        // Compared exactly, not approximately, because every width in the table was worked from
        // this one advance.
        const double dateAdvance = QFontMetricsF(grid.font()).horizontalAdvance(QStringLiteral("0000-00-00"));
        if (family == QStringLiteral("WenQuanYi Micro Hei") && dateAdvance == atPixelSize(pixelSize).dateAdvance)
            return true;
        // Logs what was found, so a machine without the font shows up plainly in the test output.
        qWarning("font %s at %d px: a date advances %g px", qPrintable(family), pixelSize, dateAdvance);
        return false;
    }

private slots:
    // The widths themselves, in a font too small to widen them, one just
    // over the old date width and one twice as wide.
    void defaultWidthsScaleWithTheDate_data()
    {
        QTest::addColumn<int>("pixelSize");
        // One row per table entry: 10, 12 and 24 px.
        for (const ScaledDefaults &d : scaledDefaults())
            QTest::addRow("%d px", d.pixelSize) << d.pixelSize;
    }
    void defaultWidthsScaleWithTheDate()
    {
        QFETCH(int, pixelSize);
        const ScaledDefaults &expected = atPixelSize(pixelSize);
        DataGrid grid;
        loadPurchases(grid);
        QVERIFY(setKnownFont(grid, pixelSize));
        // scaledWidths only computes; the grid's widths are unchanged until setDefaultWidths
        // below.
        QCOMPARE(ColumnLayout::scaledWidths(grid, ColumnLayout::kMovementWidths), expected.movement);
        QCOMPARE(ColumnLayout::scaledWidths(grid, ColumnLayout::kPartnerWidths), expected.partner);
        // The id column keeps its own width; only the columns after it take the defaults.
        const int idWidth = grid.columns().at(0).width;
        ColumnLayout::setDefaultWidths(grid, ColumnLayout::kMovementWidths);
        QCOMPARE(widths(grid), QList<int>{idWidth} + expected.movement);
    }

    void firstLoadWritesDefaults()
    {
        TestHome home;
        RecordingMessages messages;
        DataGrid grid;
        loadPurchases(grid);
        QVERIFY(setKnownFont(grid));
        const int idWidth = grid.columns().at(0).width;
        // The folder must not exist yet, so the test shows that restore creates it.
        QVERIFY(!QDir(home.file(QStringLiteral("smnewcolumn"))).exists());

        // false because no stored layout was applied, even though defaults were set and written.
        QVERIFY(!restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths));
        QCOMPARE(widths(grid), QList<int>{idWidth} + atPixelSize(24).movement);
        const QString path = home.file(QStringLiteral("smnewcolumn/cgjhcolumn.ini"));
        QVERIFY(QFile::exists(path));
        // Only the requested file is written; another layout name stays absent.
        QVERIFY(!QFile::exists(home.file(QStringLiteral("smnewcolumn/cgthcolumn.ini"))));
        QVERIFY(messages.entries().isEmpty());

        QList<GridColumn> stored;
        QVERIFY(GridColumns::fromJson(readFile(path), &stored));
        // The written file parses back to exactly the grid's columns, so a later restore applies
        // the same defaults.
        QCOMPARE(stored, grid.columns());
    }

    void savedLayoutComesBack()
    {
        TestHome home;
        RecordingMessages messages;
        {
            DataGrid grid;
            loadPurchases(grid);
            // The first restore writes defaults, and the edits below then differ from them in
            // width, visibility, title, footers and order.
            restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths);
            grid.setColumnWidth(2, 200);
            grid.setColumnVisible(9, false);
            grid.setColumnTitle(6, QStringLiteral("进货|数量"));
            grid.setFooterText(1, QStringLiteral("全部采购进货记录合计"));
            grid.setFooterSum(8, QStringLiteral("#0.00"));
            QList<GridColumn> moved = grid.columns();
            moved.move(5, 1); // the date first after the id
            grid.setColumns(moved);
            QVERIFY(saveColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
        }
        DataGrid grid;
        loadPurchases(grid);
        // true now, because a stored layout was applied.
        QVERIFY(restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths));
        QCOMPARE(grid.columns().at(1).field, QStringLiteral("进货日期"));
        // Columns are looked up by field, since the move changed their positions.
        QCOMPARE(grid.columns().at(grid.columnOf(QStringLiteral("商品名称"))).width, 200);
        QVERIFY(!grid.columns().at(grid.columnOf(QStringLiteral("已付金额"))).visible);
        // The stored hidden flag must reach the view, not only the column list.
        QVERIFY(grid.view()->isColumnHidden(grid.columnOf(QStringLiteral("已付金额"))));
        QCOMPARE(grid.columns().at(grid.columnOf(QStringLiteral("进货数量"))).title, QStringLiteral("进货|数量"));
        QCOMPARE(grid.footerText(grid.columnOf(QStringLiteral("商品大类"))), QStringLiteral("全部采购进货记录合计"));
        QCOMPARE(grid.columns().at(grid.columnOf(QStringLiteral("合计"))).footerKind, GridFooterKind::Sum);
        // The sum footer formats 10 + 20 + 30 with the saved "#0.00" pattern.
        QCOMPARE(grid.footerText(grid.columnOf(QStringLiteral("合计"))), QStringLiteral("60.00"));
        // The rows are untouched by a layout.
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.value(0, QStringLiteral("id")).toInt(), 3);

        // loadColumnLayout reads the same file.
        DataGrid again;
        loadPurchases(again);
        // A second grid must end with the same columns as the restored one, so load and restore
        // read the file alike.
        QVERIFY(loadColumnLayout(again, QStringLiteral("cgjhcolumn.ini")));
        QCOMPARE(again.columns(), grid.columns());
        QVERIFY(messages.entries().isEmpty());
    }

    void resetToDefaultWidthsKeepsTheRest()
    {
        TestHome home;
        RecordingMessages messages;
        DataGrid grid;
        loadPurchases(grid);
        QVERIFY(setKnownFont(grid));
        restoreColumnLayout(grid, QStringLiteral("cgthcolumn.ini"), ColumnLayout::kMovementWidths);
        grid.setColumnWidth(3, 300);
        grid.setColumnVisible(10, false);
        // Only the widths are reset: column 3's 300 gives way to the scaled default, while the
        // hidden column stays hidden.
        ColumnLayout::setDefaultWidths(grid, ColumnLayout::kMovementWidths);
        QCOMPARE(grid.columns().at(3).width, 222); // 110 at 24 px
        QVERIFY(!grid.columns().at(10).visible);
    }

    void staleFileLoadsWhatMatches()
    {
        TestHome home;
        RecordingMessages messages;
        // A file saved for a list that had 入库人 where it now has 进货人, and
        // no 备注.
        QStringList oldFields = purchaseFields();
        oldFields.replace(oldFields.indexOf(QStringLiteral("进货人")), QStringLiteral("入库人"));
        oldFields.removeOne(QStringLiteral("备注"));
        {
            DataGrid old;
            loadPurchases(old, oldFields);
            // Width 40 + c marks each old column; the old and new lists share positions 0 to 11,
            // so a width of 40 + c shows it came from the file.
            for (int c = 0; c < old.columnCount(); ++c)
                old.setColumnWidth(c, 40 + c);
            QVERIFY(saveColumnLayout(old, QStringLiteral("xschcolumn.ini")));
        }
        const QString path = home.file(QStringLiteral("smnewcolumn/xschcolumn.ini"));
        const QByteArray before = readFile(path);

        DataGrid grid;
        loadPurchases(grid);
        // The widths before restore, which any field missing from the file is expected to keep.
        const QList<int> defaults = widths(grid);
        QVERIFY(restoreColumnLayout(grid, QStringLiteral("xschcolumn.ini"), ColumnLayout::kMovementWidths));
        QStringList shown;
        for (const GridColumn &c : grid.columns())
            shown.append(c.field);
        // Columns follow the current field list, not the file's.
        QCOMPARE(shown, purchaseFields());
        QList<int> expected;
        // Fields found in the old file take their saved 40 + c; the renamed field and the new one
        // keep the widths they had.
        for (int c = 0; c < purchaseFields().size(); ++c)
            expected.append(oldFields.contains(purchaseFields().at(c)) ? 40 + c : defaults.at(c));
        QCOMPARE(widths(grid), expected);
        QCOMPARE(grid.rowCount(), 3);
        QVERIFY(messages.entries().isEmpty());
        // A stale file is applied as far as it matches and left byte for byte as it was, with no
        // message.
        QCOMPARE(readFile(path), before);
    }

    void unreadableFileIsReplacedByDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The explicit length of 20 keeps the embedded zero bytes in the content.
        QTest::newRow("binary stream") << QByteArray("TPF0\x0b\x00\x00TDBGridColumnsEh", 20);
        // A layout's JSON cut off partway through a key.
        QTest::newRow("cut short") << QByteArray("{\"version\":1,\"columns\":[{\"field\":\"id\",\"wid");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableFileIsReplacedByDefaults()
    {
        QFETCH(QByteArray, content);
        TestHome home;
        RecordingMessages messages;
        QDir().mkpath(home.file(QStringLiteral("smnewcolumn")));
        const QString path = home.file(QStringLiteral("smnewcolumn/khcolumn.ini"));
        // The folder is made first, since a fresh home has none.
        writeFile(path, content);

        DataGrid grid;
        QStringList fields;
        // Seventeen plain fields; mid(1, 15) checks the 15 partner defaults after the id and
        // leaves the last column out.
        for (int i = 0; i < 17; ++i)
            fields.append(QStringLiteral("f%1").arg(i));
        grid.setRows(fields, {});
        QVERIFY(setKnownFont(grid));
        // false: the content could not be applied, so defaults were written in its place.
        QVERIFY(!restoreColumnLayout(grid, QStringLiteral("khcolumn.ini"), ColumnLayout::kPartnerWidths));
        QCOMPARE(widths(grid).mid(1, 15), atPixelSize(24).partner);
        QList<GridColumn> stored;
        QVERIFY(GridColumns::fromJson(readFile(path), &stored));
        QCOMPARE(stored, grid.columns());
        // What was there is kept aside, and said; an empty file held nothing.
        if (content.isEmpty()) {
            QVERIFY(messages.entries().isEmpty());
            QVERIFY(!QFile::exists(path + QStringLiteral(".not-a-layout")));
        } else {
            QCOMPARE(messages.entries().size(), 1);
            QVERIFY2(messages.last().contains(QStringLiteral("khcolumn.ini.not-a-layout")), qPrintable(messages.last()));
            QCOMPARE(readFile(path + QStringLiteral(".not-a-layout")), content);
        }
    }

    void unwritableFolderReportsAndListStillLoads()
    {
        TestHome home;
        RecordingMessages messages;
        // A plain file where the folder belongs: no folder, no layout file,
        // whoever runs the test.
        writeFile(home.file(QStringLiteral("smnewcolumn")), "not a folder");
        DataGrid grid;
        loadPurchases(grid);
        QVERIFY(setKnownFont(grid));
        // The folder cannot be made, which is reported once, naming the file; the rows still load.
        QVERIFY(!restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths));
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY(messages.last().contains(QStringLiteral("cgjhcolumn.ini")));
        QCOMPARE(grid.rowCount(), 3);
        // The defaults still apply in memory even though they could not be written.
        QCOMPARE(widths(grid).mid(1), atPixelSize(24).movement);

        // Saving to the same place fails and reports again, making two messages.
        QVERIFY(!saveColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
        QCOMPARE(messages.entries().size(), 2);
        QVERIFY(!loadColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
    }

    // A file over the cap (a layout is a few kilobytes) is not parsed: it is
    // renamed aside, kept byte for byte, and the list gets the defaults. The
    // content would apply if it were read: its width of 333 must not show.
    void oversizeFileSetAside_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore") << true;
        QTest::newRow("load") << false;
    }
    void oversizeFileSetAside()
    {
        QFETCH(bool, restore);
        TestHome home;
        RecordingMessages messages;
        const QString name = QStringLiteral("cgjhcolumn.ini");
        const QString path = ColumnLayout::filePath(name);
        QByteArray oversize;
        {
            DataGrid saved;
            loadPurchases(saved);
            saved.setColumnWidth(2, 333);
            // A real saved layout, so the oversize file is still a valid layout whose 333 would
            // show if it were parsed.
            QVERIFY(saveColumnLayout(saved, name));
            oversize = readFile(path);
        }
        // Pads with spaces to kMaxFileSize + 1 bytes, one over the cap; trailing whitespace keeps
        // the JSON valid, so only its size can reject it.
        oversize.append(QByteArray(ColumnLayout::kMaxFileSize + 1 - oversize.size(), ' '));
        writeFile(path, oversize);

        DataGrid grid;
        loadPurchases(grid);
        QVERIFY(setKnownFont(grid));
        const QList<int> before = widths(grid);
        if (restore) {
            QVERIFY(!restoreColumnLayout(grid, name, ColumnLayout::kMovementWidths));
            QCOMPARE(widths(grid).mid(1), atPixelSize(24).movement);
            // The defaults were written afresh.
            QVERIFY(readFile(path).size() < 100000);
        } else {
            // load writes nothing: the grid keeps its widths and the path stays empty after the
            // rename.
            QVERIFY(!loadColumnLayout(grid, name));
            QCOMPARE(widths(grid), before);
            QVERIFY(!QFile::exists(path));
        }
        // In both modes the 333 never shows, so the content was not parsed.
        QVERIFY(grid.columns().at(2).width != 333);
        // Either way the file is renamed aside with .too-large, its bytes unchanged.
        QCOMPARE(readFile(path + QStringLiteral(".too-large")), oversize);
        QCOMPARE(messages.entries().size(), 1);
        // The single message names the size limit and the new name.
        QVERIFY2(messages.last().contains(QStringLiteral("超过 1 MB")), qPrintable(messages.last()));
        QVERIFY(messages.last().contains(QStringLiteral("cgjhcolumn.ini.too-large")));
    }

    // Widths the user dragged stand, even narrower than the text; the others
    // are the least a column shows and widen to fit.
    void draggedWidthsOutliveFitting()
    {
        TestHome home;
        RecordingMessages messages;
        {
            DataGrid grid;
            loadPurchases(grid);
            restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths);
            const int name = grid.columnOf(QStringLiteral("商品名称"));
            QHeaderView *header = grid.view()->horizontalHeader();
            // A drag on the titles: a press, the resize, the release.
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
            header->resizeSection(name, 20);
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
            // The resize made during the press must mark the width as the user's, and the view
            // keeps 20 px although the name needs more.
            QVERIFY(grid.columns().at(name).widthByUser);
            QCOMPARE(grid.view()->columnWidth(name), 20);
            // A narrow width from the page is widened to the content.
            grid.setColumnWidth(grid.columnOf(QStringLiteral("商品规格")), 20);
            // A width of 20 set by the page is stored as given, but the view widens the column
            // past 40 to fit its content.
            QVERIFY(grid.view()->columnWidth(grid.columnOf(QStringLiteral("商品规格"))) > 40);
            QVERIFY(saveColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
        }
        DataGrid grid;
        loadPurchases(grid);
        QVERIFY(restoreColumnLayout(grid, QStringLiteral("cgjhcolumn.ini"), ColumnLayout::kMovementWidths));
        const int name = grid.columnOf(QStringLiteral("商品名称"));
        const int spec = grid.columnOf(QStringLiteral("商品规格"));
        QCOMPARE(grid.view()->columnWidth(name), 20);
        // The stored width is still the 20 the page gave, not the fitted one.
        QCOMPARE(grid.columns().at(spec).width, 20);
        // ContentWidthRole gives the least width the content needs, and the view must not go below
        // it for a width the user did not drag.
        QVERIFY(grid.view()->columnWidth(spec) >= grid.model()->index(0, spec).data(GridModel::ContentWidthRole).toInt());
        // Going back to the default widths makes the column fit again.
        ColumnLayout::setDefaultWidths(grid, ColumnLayout::kMovementWidths);
        QVERIFY(!grid.columns().at(name).widthByUser);
        QVERIFY(grid.view()->columnWidth(name) > 20);
    }

    // Only a layout is ever written over. Whatever else lies under a layout's
    // name (a link to another file or to nothing, a file that does not parse, a
    // pipe, a folder) is renamed aside as it is, its target untouched, and the
    // defaults go into a new file; a link to a real layout file is read and
    // written through. "save" plants the thing while the list is open.
    void whatIsNotALayoutIsSetAside_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("when");
        QTest::newRow("link to another file") << "link to file" << "restore";
        QTest::newRow("link to another file, made while the list is open") << "link to file" << "save";
        QTest::newRow("link to nothing") << "dangling link" << "restore";
        QTest::newRow("file that does not parse") << "garbage" << "restore";
        QTest::newRow("named pipe") << "fifo" << "restore";
        QTest::newRow("named pipe, made while the list is open") << "fifo" << "save";
        QTest::newRow("folder") << "folder" << "restore";
        QTest::newRow("link to a named pipe") << "link to fifo" << "restore";
        QTest::newRow("link to the user's shared layout") << "link to layout" << "restore";
    }
    void whatIsNotALayoutIsSetAside()
    {
        QFETCH(QString, found);
        QFETCH(QString, when);
        TestHome home;
        QTemporaryDir elsewhere;
        RecordingMessages messages;
        const QString name = QStringLiteral("cgjhcolumn.ini");
        const QString path = ColumnLayout::filePath(name);
        // Native byte names for the POSIX calls below, encoded the way QFile encodes file names.
        const QByteArray native = QFile::encodeName(path);
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        const QByteArray targetNative = QFile::encodeName(target);
        // Explicit length 22 keeps the whole literal; this content must be found untouched
        // wherever it was planted.
        const QByteArray precious("账本的重要内容\n", 22);
        // The folder must exist before anything can be planted in it.
        QDir().mkpath(ColumnLayout::folder());

        // Removes whatever is at the path first, so in save mode the planted thing replaces the
        // file restore just wrote.
        auto plant = [&] {
            QFile::remove(path);
            if (found == QLatin1String("link to file")) {
                writeFile(target, precious);
                // Links the layout path to a file outside the folder whose content must not be
                // overwritten.
                QCOMPARE(::symlink(targetNative.constData(), native.constData()), 0);
            } else if (found == QLatin1String("dangling link")) {
                QCOMPARE(::symlink(targetNative.constData(), native.constData()), 0);
            } else if (found == QLatin1String("garbage")) {
                writeFile(path, precious);
            } else if (found == QLatin1String("fifo")) {
                QCOMPARE(::mkfifo(native.constData(), 0600), 0);
            } else if (found == QLatin1String("folder")) {
                QCOMPARE(::mkdir(native.constData(), 0700), 0);
            } else if (found == QLatin1String("link to fifo")) {
                QCOMPARE(::mkfifo(targetNative.constData(), 0600), 0);
                QCOMPARE(::symlink(targetNative.constData(), native.constData()), 0);
            } else if (found == QLatin1String("link to layout")) {
                // Writes a real layout with width 222, moves it outside, gives it mode 0644 and
                // links the layout path to it.
                DataGrid shared;
                loadPurchases(shared);
                shared.setColumnWidth(2, 222);
                QVERIFY(saveColumnLayout(shared, name));
                QVERIFY(QFile::rename(path, target));
                QCOMPARE(::chmod(targetNative.constData(), 0644), 0);
                QCOMPARE(::symlink(targetNative.constData(), native.constData()), 0);
            }
        };
        if (when == QLatin1String("restore"))
            plant();
        // lstat does not follow links, so this records the inode and type of the planted thing
        // itself, to show later that it was renamed and not copied.
        struct stat planted = {};
        ::lstat(native.constData(), &planted);

        DataGrid grid;
        loadPurchases(grid);
        // In restore mode the planted thing is met here; only the link to a real layout is
        // expected to make this true.
        const bool applied = restoreColumnLayout(grid, name, ColumnLayout::kMovementWidths);
        // In save mode the thing appears after restore and before save, so save itself must notice
        // it; planted is taken again.
        if (when == QLatin1String("save")) {
            plant();
            ::lstat(native.constData(), &planted);
        }
        grid.setColumnWidth(3, 250);
        // Save must succeed in every case, either through the link to a real layout or into a new
        // file.
        QVERIFY(saveColumnLayout(grid, name));

        QList<GridColumn> stored;
        if (found == QLatin1String("link to layout")) {
            QVERIFY(applied);
            QVERIFY(messages.entries().isEmpty());
            // The linked layout was applied: 222 came from the target.
            QCOMPARE(grid.columns().at(2).width, 222);
            QVERIFY(QFileInfo(path).isSymLink());
            // The save went through the link into the target.
            QVERIFY(GridColumns::fromJson(readFile(target), &stored));
            QCOMPARE(stored.at(3).width, 250);
            QVERIFY(!QFile::exists(path + QStringLiteral(".not-a-layout")));
            // Still shared as its owner shared it.
            struct stat shared;
            QCOMPARE(::stat(targetNative.constData(), &shared), 0);
            QCOMPARE(shared.st_mode & 0777, 0644u);
            return;
        }
        QCOMPARE(applied, false);
        QCOMPARE(messages.entries().size(), 1);
        QVERIFY2(messages.last().contains(QStringLiteral("cgjhcolumn.ini.not-a-layout")), qPrintable(messages.last()));
        // The very thing planted, under a new name: same inode, same kind.
        const QString aside = path + QStringLiteral(".not-a-layout");
        struct stat moved;
        QCOMPARE(::lstat(QFile::encodeName(aside).constData(), &moved), 0);
        QCOMPARE(moved.st_ino, planted.st_ino);
        QCOMPARE(moved.st_mode, planted.st_mode);
        // Link targets are checked untouched: their content kept, a missing target still missing,
        // a pipe still a pipe.
        if (found == QLatin1String("garbage"))
            QCOMPARE(readFile(aside), precious);
        if (found == QLatin1String("link to file"))
            QCOMPARE(readFile(target), precious);
        if (found == QLatin1String("dangling link"))
            QVERIFY(!QFileInfo::exists(target));
        if (found == QLatin1String("link to fifo")) {
            struct stat fifo;
            QCOMPARE(::lstat(targetNative.constData(), &fifo), 0);
            QVERIFY(S_ISFIFO(fifo.st_mode));
        }
        // The layout is a file of its own now.
        QVERIFY(!QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(GridColumns::fromJson(readFile(path), &stored));
        QCOMPARE(stored.at(3).width, 250);
    }

    // A second file set aside never takes the name of the first.
    void secondFileSetAsideKeepsTheFirst()
    {
        TestHome home;
        RecordingMessages messages;
        const QString name = QStringLiteral("khcolumn.ini");
        const QString path = ColumnLayout::filePath(name);
        QDir().mkpath(ColumnLayout::folder());
        // Two files that do not parse, planted in turn; each restore sets the current one aside.
        for (const QByteArray &content : {QByteArray("first"), QByteArray("second")}) {
            writeFile(path, content);
            DataGrid grid;
            loadPurchases(grid);
            QVERIFY(!restoreColumnLayout(grid, name, ColumnLayout::kPartnerWidths));
        }
        // The trailing * catches however the second name is made distinct from the first.
        const QStringList aside = QDir(ColumnLayout::folder()).entryList({name + QStringLiteral(".not-a-layout*")}, QDir::Files);
        QCOMPARE(aside.size(), 2);
        QByteArrayList kept;
        for (const QString &file : aside)
            kept << readFile(ColumnLayout::filePath(file));
        // Sorted because the directory listing order is not fixed.
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept, QByteArrayList({"first", "second"}));
        // One message per file set aside.
        QCOMPARE(messages.entries().size(), 2);
    }

    void missingFileLoadLeavesGrid()
    {
        TestHome home;
        RecordingMessages messages;
        DataGrid grid;
        loadPurchases(grid);
        // A changed width, so a grid left untouched afterwards shows that load applied nothing.
        grid.setColumnWidth(1, 33);
        const QList<GridColumn> before = grid.columns();
        QVERIFY(!loadColumnLayout(grid, QStringLiteral("cgjhcolumn.ini")));
        QCOMPARE(grid.columns(), before);
        // Unlike restore, load on a missing file writes no defaults.
        QVERIFY(!QFile::exists(ColumnLayout::filePath(QStringLiteral("cgjhcolumn.ini"))));
    }
};

// Returns a fresh instance of the test object to the caller.
QObject *newColumnLayoutTest()
{
    return new ColumnLayoutTest;
}

#include "ColumnLayoutTest.moc"
