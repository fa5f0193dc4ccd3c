/*
 * Unit tests for the grid's pure logic, run as QTest data-driven slots: each *_data slot fills a
 * table, and the matching slot fetches and checks its rows one by one. Number and cell formatting
 * go through GridFormat, column sets through GridColumns' JSON text and merge, header bands
 * through GridTitles, and printed layout through GridPrintCell sizing and GridPrinter::paginate.
 * Two static helpers build columns and read their fields back, so each row can state its lists as
 * plain field names.
 */
#include "GridColumn.h"
#include "GridFormat.h"
#include "GridPrintCell.h"
#include "GridPrinter.h"
#include "GridTitles.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <cmath>

// QTest::addColumn needs the band list registered as a metatype before bands_data can use it as a
// column type.
Q_DECLARE_METATYPE(QList<GridTitles::Band>)

// The pure parts of the grid: number formats, the column set text and its
// fitting onto a list, title bands, and print pagination.
class GridFormatTest : public QObject
{
    Q_OBJECT

    static GridColumn column(const QString &field, int width = 80)
    {
        // Builds a column whose title repeats its field, so tests that care only about fields and
        // widths need one line per column.
        GridColumn c;
        c.field = field;
        c.title = field;
        c.width = width;
        return c;
    }

    static QStringList fieldsOf(const QList<GridColumn> &columns)
    {
        // Keeps the list's order, so comparisons check ordering as well as membership.
        QStringList fields;
        for (const GridColumn &c : columns)
            fields.append(c.field);
        return fields;
    }

private slots:
    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // The rows cover fixed and optional decimals, rounding, digit grouping, sign, literal
        // prefixes, and the general form used when the format is empty.
        QTest::newRow("fixed two") << 12.5 << "#0.00" << "12.50";
        QTest::newRow("optional decimals dropped") << 12.0 << "#0.##" << "12";
        QTest::newRow("optional decimals kept") << 12.5 << "#0.##" << "12.5";
        // Ties go to the even digit as written: 12.345 keeps its even 4 and gives 12.34, while
        // 2.675 has an odd 7 before the 5 and rounds up to 2.68.
        QTest::newRow("tie to even down") << 12.345 << "#0.##" << "12.34";
        QTest::newRow("tie to even up") << 2.675 << "#0.00" << "2.68";
        QTest::newRow("thousands") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        QTest::newRow("negative") << -3.5 << "#0.00" << "-3.50";
        // A negative value that rounds to zero prints without a minus sign.
        QTest::newRow("negative rounding to zero") << -0.001 << "#0.00" << "0.00";
        QTest::newRow("literal prefix") << 5.0 << "¥#0.00" << "¥5.00";
        // With only '#' before the point, no zero is written ahead of the decimals, so 0.5 becomes
        // ".5".
        QTest::newRow("no leading zero") << 0.5 << "#.##" << ".5";
        // In a double, 0.1 + 0.2 is 0.30000000000000004. The general form must drop that noise,
        // yet the next row needs it to print 123456789.125 with all its digits.
        QTest::newRow("general when empty") << 0.1 + 0.2 << "" << "0.3";
        QTest::newRow("general large") << 123456789.125 << "" << "123456789.125";
        QTest::newRow("leading zeros") << 7.0 << "000" << "007";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(GridFormat::number(value, format), text);
    }

    void cellText()
    {
        // An empty QVariant gives an empty string rather than "0".
        QCOMPARE(GridFormat::cell(QVariant(), {}), QString());
        QCOMPARE(GridFormat::cell(QVariant(qlonglong(42)), {}), QStringLiteral("42"));
        // Integers take the column's format too. With an empty format they print as plain numbers,
        // and 2.50 loses its trailing zero.
        QCOMPARE(GridFormat::cell(QVariant(qlonglong(42)), QStringLiteral("#0.00")), QStringLiteral("42.00"));
        QCOMPARE(GridFormat::cell(QVariant(2.50), {}), QStringLiteral("2.5"));
        QCOMPARE(GridFormat::cell(QVariant(QStringLiteral("12.5")), QStringLiteral("#0.00")),
                 QStringLiteral("12.5")); // text stays text
    }

    void columnSetRoundTrip()
    {
        // This column is hidden and has width 0, to show that both survive the text form.
        GridColumn a = column(QStringLiteral("id"), 0);
        a.visible = false;
        GridColumn b = column(QStringLiteral("合计"), 77);
        // The band title with "|", the sum footer with its format and alignment, and the display
        // format must all come back unchanged.
        b.title = QStringLiteral("金额|合计");
        b.footerKind = GridFooterKind::Sum;
        b.footerFormat = QStringLiteral("#0.00");
        b.footerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        b.displayFormat = QStringLiteral("#0.##");
        GridColumn c = column(QStringLiteral("商品大类"), 120);
        c.footerKind = GridFooterKind::Text;
        c.footerText = QStringLiteral("全部采购进货记录合计");
        c.checkBox = true;
        // The columns are listed out of build order, so the round trip must keep the list's order
        // rather than sort it.
        const QList<GridColumn> columns{b, a, c};

        QList<GridColumn> back;
        QString error;
        // fromJson fills back and reports the reason for a failure through error. QCOMPARE on the
        // lists relies on GridColumn's equality covering every field set above.
        QVERIFY2(GridColumns::fromJson(GridColumns::toJson(columns), &back, &error), qPrintable(error));
        QCOMPARE(back, columns);
    }

    void columnSetRejectsOtherText_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each row is text that fromJson must refuse: empty input, bytes that are not JSON, JSON
        // without the version key, a column without field or width, and a footer kind it does not
        // know.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("\x01\x02TPF0 grid columns");
        QTest::newRow("no version") << QByteArray(R"({"columns":[]})");
        QTest::newRow("column without field") << QByteArray(R"({"version":1,"columns":[{"width":5}]})");
        QTest::newRow("column without width") << QByteArray(R"({"version":1,"columns":[{"field":"a"}]})");
        QTest::newRow("unknown footer") << QByteArray(
            R"({"version":1,"columns":[{"field":"a","width":5,"footer":{"kind":"avg"}}]})");
    }
    void columnSetRejectsOtherText()
    {
        QFETCH(QByteArray, text);
        // The list starts with one column, so the test can see that a refused text leaves the
        // output untouched instead of clearing or half-filling it.
        QList<GridColumn> columns{column(QStringLiteral("keep"))};
        // Called here without the error pointer.
        QVERIFY(!GridColumns::fromJson(text, &columns));
        QCOMPARE(fieldsOf(columns), QStringList{QStringLiteral("keep")});
    }

    void mergeFitsStoredOntoCurrent_data()
    {
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("merged");
        // Splits a comma list into field names, skipping empty parts.
        const auto l = [](const char *s) { return QString::fromUtf8(s).split(QLatin1Char(','), Qt::SkipEmptyParts); };
        // The current columns decide which fields exist; the stored ones decide the order. In "new
        // field follows its neighbour", stored order gives id,b,a. The field new sits after a in
        // the current list, so it goes right after a, giving id,b,a,new.
        QTest::newRow("same fields, stored order wins") << l("id,a,b,c") << l("id,c,a,b") << l("id,c,a,b");
        QTest::newRow("stored field no longer listed") << l("id,a,b") << l("id,old,b,a") << l("id,b,a");
        QTest::newRow("new field follows its neighbour") << l("id,a,new,b") << l("id,b,a") << l("id,b,a,new");
        // A new field with nothing before it goes to the front.
        QTest::newRow("new first field") << l("new,id,a") << l("a,id") << l("new,a,id");
        QTest::newRow("two new fields keep order") << l("id,x,y,a") << l("a,id") << l("a,id,x,y");
        QTest::newRow("nothing matches") << l("id,a") << l("p,q") << l("id,a");
        // Names match without regard to case, but the current spelling "ID" is kept.
        QTest::newRow("case of stored name ignored") << l("ID,a") << l("a,id") << l("a,ID");
    }
    void mergeFitsStoredOntoCurrent()
    {
        QFETCH(QStringList, current);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, merged);
        QList<GridColumn> currentColumns;
        // Current columns get width 10 and stored ones 99, so each merged width shows its source:
        // stored fields take the stored width, and new fields keep their own.
        for (const QString &f : current)
            currentColumns.append(column(f, 10));
        QList<GridColumn> storedColumns;
        for (const QString &f : stored)
            storedColumns.append(column(f, 99));
        const QList<GridColumn> result = GridColumns::merge(currentColumns, storedColumns);
        QCOMPARE(fieldsOf(result), merged);
        for (const GridColumn &c : result) {
            const bool wasStored = stored.contains(c.field, Qt::CaseInsensitive);
            QCOMPARE(c.width, wasStored ? 99 : 10);
        }
    }

    void mergeKeepsMarkers()
    {
        GridColumn date = column(QStringLiteral("日期"));
        date.sortMarker = GridSortMarker::Descending;
        // The width comes from the stored column (50), while the sort marker stays as the current
        // column has it.
        const QList<GridColumn> merged = GridColumns::merge({date}, {column(QStringLiteral("日期"), 50)});
        QCOMPARE(merged.at(0).width, 50);
        QCOMPARE(merged.at(0).sortMarker, GridSortMarker::Descending);
    }

    void bands_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<GridTitles::Band>>("bands");
        using B = GridTitles::Band;
        // A "band|caption" title places the column under that band. Neighbouring columns with the
        // same band text share one Band of first column, last column and text. A title without "|"
        // has no band.
        QTest::newRow("none") << QStringList{"a", "b"} << QList<B>{};
        QTest::newRow("one band over two")
            << QStringList{"id", "进货|数量", "进货|单价", "合计"} << QList<B>{{1, 2, "进货"}};
        // The same band text interrupted by another column yields two separate bands.
        QTest::newRow("same band split by another column")
            << QStringList{"x|a", "y", "x|b"} << QList<B>{{0, 0, "x"}, {2, 2, "x"}};
        QTest::newRow("neighbouring bands") << QStringList{"x|a", "x|b", "y|c"}
                                            << QList<B>{{0, 1, "x"}, {2, 2, "y"}};
        // An empty text before "|" still forms a band, spanning both columns.
        QTest::newRow("empty band text") << QStringList{"|a", "|b"} << QList<B>{{0, 1, ""}};
    }
    void bands()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<GridTitles::Band>, bands);
        QCOMPARE(GridTitles::bands(titles), bands);
        // caption keeps the part after "|", and returns a title without one unchanged.
        QCOMPARE(GridTitles::caption(QStringLiteral("进货|单价")), QStringLiteral("单价"));
        QCOMPARE(GridTitles::caption(QStringLiteral("单价")), QStringLiteral("单价"));
    }

    // How a printed cell sets its text, on a 600 dpi page with 9 pt type and
    // 5.4 pt the smallest.
    void printedCells_data()
    {
        QTest::addColumn<QString>("text");
        // The column's width over the text's width at 9 pt; 0: the text's width at the smallest size.
        QTest::addColumn<double>("columnInText");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("smaller");
        const QString phone = QStringLiteral("0571-87654321");
        const QString figure = QStringLiteral("-999,999,999.99");
        const QString address = QStringLiteral("浙江省杭州市西湖区文三路一二三号");
        // At 1.05 the column is slightly wider than the text at 9 pt, so nothing changes. At 0.75
        // the text fits at 6.75 pt, above 5.4, so it shrinks and stays on one line.
        QTest::newRow("phone that fits") << phone << 1.05 << 1 << false;
        QTest::newRow("phone set smaller, one line") << phone << 0.75 << 1 << true;
        QTest::newRow("phone at just the smallest size") << phone << 0.0 << 1 << true;
        // At 0.4 it would need 9 × 0.4 = 3.6 pt, below the 5.4 pt floor, so it is set at the
        // smallest size and wraps to two lines.
        QTest::newRow("phone wider than the column at the smallest") << phone << 0.4 << 2 << true;
        QTest::newRow("figure set smaller, one line") << figure << 0.65 << 1 << true;
        // The address at 0.3 of its width wraps at full size instead of shrinking: 1 / 0.3 is
        // about 3.3, which rounds up to 4 lines.
        QTest::newRow("address wraps at its size") << address << 0.3 << 4 << false;
        QTest::newRow("words wrap between words") << QStringLiteral("Room 1203 Tower B") << 0.6 << 2 << false;
        // "\r\n" counts as one break, so three lines result; the column is twice the widest line.
        QTest::newRow("lines of a memo") << QStringLiteral("一\n二\r\n三") << 2.0 << 3 << false;
    }
    void printedCells()
    {
        QFETCH(QString, text);
        QFETCH(double, columnInText);
        QFETCH(int, lines);
        QFETCH(bool, smaller);
        QImage page(100, 100, QImage::Format_RGB32);
        // 23622 dots per metre is about 600 per inch. The metrics below are taken against this
        // page, so they match what the cell measures.
        page.setDotsPerMeterX(23622); // 600 dpi
        page.setDotsPerMeterY(23622);
        QFont body(QStringLiteral("WenQuanYi Micro Hei"));
        body.setPointSizeF(9);
        QFont smallest = body;
        smallest.setPointSizeF(5.4);
        const QFontMetricsF metrics(body, &page);
        double widest = 0;
        // Measures the widest line after dropping carriage returns, so a multi-line memo is sized
        // per line.
        for (const QString &line : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        const int width = columnInText > 0
            ? int(widest * columnInText)
            : int(std::ceil(QFontMetricsF(smallest, &page).horizontalAdvance(text))) + 1;
        const GridPrintCell cell(text, body, smallest, width, Qt::AlignLeft, &page);
        // The height must be whole lines: an exact multiple of lineStep, with as many lines as the
        // row expects.
        QCOMPARE(cell.height() / cell.lineStep(), lines);
        QCOMPARE(cell.height() % cell.lineStep(), 0);
        QCOMPARE(cell.font().pointSizeF() < 9, smaller);
        QVERIFY(cell.font().pointSizeF() >= 5.4);
    }

    void pagination_data()
    {
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("otherPages");
        QTest::addColumn<int>("endHeight");
        QTest::addColumn<QString>("pages"); // per page its slices "row:from+height", pages split by "|"
        const QList<int> tens(12, 10);
        QTest::newRow("empty list") << QList<int>{} << 40 << 50 << 10 << "";
        QTest::newRow("fits one page") << QList<int>{10, 10, 10} << 40 << 50 << 10 << "0:0+10 1:0+10 2:0+10";
        // Four rows fill the 40 of the first page, so the closing 10 needs a new page, which holds
        // no row slices.
        QTest::newRow("end needs a page") << QList<int>{10, 10, 10, 10} << 40 << 50 << 10
                                          << "0:0+10 1:0+10 2:0+10 3:0+10|";
        // With endHeight 0, four rows fit the 40 of the first page, five fit each 50 page, and
        // three are left for the last.
        QTest::newRow("rows of one height over pages")
            << tens << 40 << 50 << 0 << "0:0+10 1:0+10 2:0+10 3:0+10|4:0+10 5:0+10 6:0+10 7:0+10 8:0+10|"
                                        "9:0+10 10:0+10 11:0+10";
        // The 25 row does not fit the 20 left on the first page; since it fits a whole page, it
        // moves on whole instead of splitting.
        QTest::newRow("a grown row moves on whole") << QList<int>{10, 25, 10} << 30 << 50 << 0
                                                    << "0:0+10|1:0+25 2:0+10";
        // The 120 row gives 30 after row 0, then 50 on the next page, then its last 40 on a third
        // page, where row 2 takes the remaining 10.
        QTest::newRow("a row taller than a page goes on in whole lines")
            << QList<int>{10, 120, 10} << 40 << 50 << 0 << "0:0+10 1:0+30|1:30+50|1:80+40 2:0+10";
        // A 45 row on a 40 page puts 40 there and the leftover 5 on the next page, even though 5
        // is not a whole line.
        QTest::newRow("a first row taller than the first page") << QList<int>{45} << 40 << 50 << 0 << "0:0+40|0:40+5";
    }
    void pagination()
    {
        QFETCH(QList<int>, heights);
        QFETCH(int, firstPage);
        QFETCH(int, otherPages);
        QFETCH(int, endHeight);
        QFETCH(QString, pages);
        QStringList printed;
        // The final 10 is the line step: a split row breaks only at its multiples, as the 30, 50
        // and 40 slices show.
        for (const GridPrinter::Page &page : GridPrinter::paginate(heights, firstPage, otherPages, endHeight, 10)) {
            QStringList slices;
            for (const GridPrinter::Slice &s : page)
                slices << QStringLiteral("%1:%2+%3").arg(s.row).arg(s.from).arg(s.height);
            // Slices are joined by blanks and pages by '|', so an empty trailing page shows as a
            // final '|'.
            printed << slices.join(' ');
        }
        QCOMPARE(printed.join('|'), pages);
    }
};

QObject *newGridFormatTest()
{
    // Returns a new heap object; nothing in this file deletes it.
    return new GridFormatTest;
}

#include "GridFormatTest.moc"
