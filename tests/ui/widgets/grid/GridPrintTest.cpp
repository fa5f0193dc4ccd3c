#include "Grid.h"
#include "GridFormat.h"
#include "GridSqlSource.h"
#include "GridTestData.h"
#include "PagedTextPrinter.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Grid printouts, written as PDF and read back as text.
class GridPrintTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The PDF's text, or empty when pdftotext is not installed.
    static QString pdfText(const QString &path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!p.waitForFinished(60000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // pdftotext drops or adds blanks between glyphs.
    static QString withoutBlanks(QString text)
    {
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    }

    static int pdfPageCount(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count("/Type /Page\n") + 0);
    }

private slots:
    void printsAllRowsWithTitlesFooterAndPageNumbers()
    {
        GridTestDatabase data(300);
        DataGrid grid;
        grid.setSource(std::make_unique<GridSqlSource>(
            QStringLiteral("SELECT id, 商品名称, 日期 AS 进货日期, 数量 AS 进货数量, 合计, 客户 FROM moves "
                           "ORDER BY id DESC"),
            QVariantList{}, QStringLiteral("id"), data.connectionName()));
        grid.hideColumns({QStringLiteral("客户")});
        grid.setColumnTitle(3, QStringLiteral("进货|数量"));
        grid.setColumnTitle(4, QStringLiteral("进货|合计"));
        grid.setFooterText(1, QStringLiteral("全部记录合计"));
        grid.setFooterSum(4, QStringLiteral("#0.00"));
        double total = 0;
        for (int id = 1; id <= 300; ++id)
            total += GridTestDatabase::total(id);

        GridPrintOptions options;
        options.title = QStringLiteral("采购进货记录");
        options.pageHeader = QStringLiteral("Kavanto 测试店");
        options.textBefore = QStringLiteral("打印前的说明");
        options.textAfter = QStringLiteral("制表人：超级用户");
        options.date = QDate(2026, 3, 5);
        const QString path = m_dir.filePath(QStringLiteral("moves.pdf"));
        QVERIFY(grid.printToPdf(path, options));
        QVERIFY(QFileInfo(path).size() > 0);

        const QString text = pdfText(path);
        if (text.isEmpty()) {
            QVERIFY(pdfPageCount(path) > 1);
            QSKIP("pdftotext is not installed; only the page count was checked");
        }
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        const int pageCount = int(pages.size());
        QVERIFY2(pageCount >= 3, qPrintable(QString::number(pageCount)));
        QVERIFY(pages.first().contains(QStringLiteral("采购进货记录")));
        QVERIFY(pages.first().contains(QStringLiteral("打印前的说明")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("采购进货记录")));
        for (int i = 0; i < pageCount; ++i) {
            QVERIFY(pages.at(i).contains(QStringLiteral("Kavanto 测试店")));
            QVERIFY(pages.at(i).contains(QStringLiteral("2026-03-05")));
            QVERIFY2(withoutBlanks(pages.at(i)).contains(QStringLiteral("第%1页/共%2页").arg(i + 1).arg(pageCount)),
                     qPrintable(pages.at(i)));
        }
        // Band above the two captions, hidden column absent.
        QVERIFY(pages.first().contains(QStringLiteral("进货")));
        QVERIFY(pages.first().contains(QStringLiteral("进货日期")));
        QVERIFY(!text.contains(QStringLiteral("客户")));
        // First and last rows, so every row in between was printed.
        const QRegularExpression firstRow(QStringLiteral("\\b300\\s+商品6\\s"));
        const QRegularExpression lastRow(QStringLiteral("\\b1\\s+商品1\\s"));
        QVERIFY(firstRow.match(pages.first()).hasMatch());
        QVERIFY(lastRow.match(text).hasMatch());
        for (int id : {299, 150, 2})
            QVERIFY2(QRegularExpression(QStringLiteral("\\b%1\\s+商品%2\\s").arg(id).arg(id % 7)).match(text).hasMatch(),
                     qPrintable(QString::number(id)));
        QVERIFY(pages.last().contains(QStringLiteral("全部记录合计")));
        QVERIFY(pages.last().contains(GridFormat::number(total, QStringLiteral("#0.00"))));
        QVERIFY(pages.last().contains(QStringLiteral("制表人：超级用户")));
    }

    void emptyListPrintsOnePage()
    {
        DataGrid grid;
        grid.setRows({"id", "客户"}, {});
        grid.setFooterText(1, QStringLiteral("无记录"));
        GridPrintOptions options;
        options.title = QStringLiteral("客户利润");
        const QString path = m_dir.filePath(QStringLiteral("empty.pdf"));
        QVERIFY(grid.printToPdf(path, options));
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        QCOMPARE(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), 1);
        QVERIFY(text.contains(QStringLiteral("无记录")));
        QVERIFY(withoutBlanks(text).contains(QStringLiteral("第1页/共1页")));
    }

    // The partners list: the date at the foot's left after " 打印日期:", page of
    // pages at its right, nothing at the top right.
    void footCarriesTheDateLeftAndPagesRight()
    {
        DataGrid grid;
        QList<QVariantList> rows;
        for (int i = 1; i <= 120; ++i)
            rows << QVariantList{i, QStringLiteral("客户%1").arg(i)};
        grid.setRows({"id", "客户"}, rows);
        GridPrintOptions options;
        options.title = QStringLiteral("客户清单");
        options.date = QDate(2026, 3, 5);
        options.dateAtTop = false;
        options.footerLeft = QStringLiteral(" 打印日期:2026-03-05");
        options.pageNumbersRight = true;
        const QString path = m_dir.filePath(QStringLiteral("partners.pdf"));
        QVERIFY(grid.printToPdf(path, options));
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 2);
        for (int i = 0; i < pages.size(); ++i) {
            QStringList lines;
            for (const QString &line : pages.at(i).split(QLatin1Char('\n')))
                if (!withoutBlanks(line).isEmpty())
                    lines << line;
            const QString foot = lines.last();
            QVERIFY2(QRegularExpression(QStringLiteral("^\\s*打印日期:2026-03-05\\s+%1/%2\\s*$").arg(i + 1).arg(pages.size()))
                         .match(foot)
                         .hasMatch(),
                     qPrintable(foot));
            QCOMPARE(pages.at(i).count(QStringLiteral("2026-03-05")), 1);
            QVERIFY(!withoutBlanks(pages.at(i)).contains(QStringLiteral("第%1页").arg(i + 1)));
        }
    }

    // A text longer than a page goes on over the next pages, every line printed.
    void longTextIsPaged()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("第%1行:商品编码 69217349%2 已存在，跳过").arg(i).arg(i, 5, 10, QLatin1Char('0'));
        const QString path = m_dir.filePath(QStringLiteral("text.pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QVERIFY(PagedTextPrinter::print(printer, QFont(QStringLiteral("Microsoft Sans Serif"), 10),
                                        QStringLiteral("失败记录原因:") + lines.join(QLatin1Char('\n'))));
        const QString text = pdfText(path);
        if (text.isEmpty()) {
            QVERIFY(pdfPageCount(path) > 1);
            QSKIP("pdftotext is not installed; only the page count was checked");
        }
        QVERIFY(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size() >= 2);
        const QString all = withoutBlanks(text);
        for (int i : {1, 75, 150})
            QVERIFY2(all.contains(QStringLiteral("第%1行:商品编码69217349%2").arg(i).arg(i, 5, 10, QLatin1Char('0'))),
                     qPrintable(QString::number(i)));
    }

    void centredHeaderLinesStayApart()
    {
        DataGrid grid;
        grid.setRows({"id", "客户"}, {{1, "甲"}});
        GridPrintOptions options;
        options.title = QStringLiteral("经营收支清单");
        options.pageHeaderCenter = QStringLiteral("好运商店\n电话1234");
        const QString path = m_dir.filePath(QStringLiteral("header.pdf"));
        QVERIFY(grid.printToPdf(path, options));
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        // Two lines, the name above the telephone, both above the title.
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!withoutBlanks(line).isEmpty())
                lines << withoutBlanks(line);
        const qsizetype name = lines.indexOf(QRegularExpression(QStringLiteral(".*好运商店.*")));
        const qsizetype phone = lines.indexOf(QRegularExpression(QStringLiteral(".*电话1234.*")));
        const qsizetype title = lines.indexOf(QRegularExpression(QStringLiteral(".*经营收支清单.*")));
        QVERIFY2(name >= 0 && phone == name + 1 && title > phone, qPrintable(lines.join('|')));
        QVERIFY(!lines.at(name).contains(QStringLiteral("电话")));
    }
};

QObject *newGridPrintTest()
{
    return new GridPrintTest;
}

#include "GridPrintTest.moc"
