/*
 * Integration tests that print DataGrid contents, and one plain text, to PDF files in a temporary
 * directory and read them back. Text comes from pdfText. Where positions matter, it comes from
 * pdftotext -bbox through pdfWords, and columnsOfText rebuilds a left-aligned column's wrapped
 * cells from it. The checks cover page splits, titles and bands, headers and feet with
 * page-of-pages numbers, footer totals, and wrapped texts printed whole without an ellipsis. When
 * no text can be extracted, a test skips, in two cases after checking the raw PDF's page count.
 */
#include "DataGrid.h"
#include "GridFormat.h"
#include "GridPdf.h"
#include "GridSqlSource.h"
#include "GridTestData.h"
#include "PagedTextPrinter.h"
#include "PdfText.h"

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

    // pdftotext drops or adds blanks between glyphs.
    static QString withoutBlanks(QString text)
    {
        // Removes every whitespace character, including the newlines and form feeds between lines
        // and pages, so a wrapped text compares as one string.
        return text.remove(QRegularExpression(QStringLiteral("\\s")));
    }

    // The PDF's words with the page and the left and top edges of each
    // (pdftotext -bbox); empty when pdftotext is not installed.
    struct Word
    {
        // Counted from 1, since the first "<page" match raises it from 0.
        int page;
        // Coordinates as pdftotext reports them; a smaller top is higher on the page, which the
        // sort in columnsOfText relies on.
        double left, top;
        QString text;
    };
    static QList<Word> pdfWords(const QString &path)
    {
        // Without the tool, or if it runs longer than 60 seconds, an empty list is returned.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        // The "-" argument makes pdftotext write the bbox document to standard output, which is
        // read once the process finishes.
        p.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        if (!p.waitForFinished(60000))
            return {};
        QList<Word> words;
        int page = 0;
        // One pattern matches both a word element, capturing xMin, yMin and the text, and the
        // start of a page element. A single pass therefore keeps the words in document order with
        // their page.
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>|<page "));
        auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(0).startsWith(QLatin1String("<page"))) {
                ++page;
                continue;
            }
            // Only &amp; is turned back into '&'.
            words << Word{page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).replace(QStringLiteral("&amp;"), QStringLiteral("&"))};
        }
        return words;
    }

    // The lines of text that start at one left edge, top to bottom over the
    // pages, joined: a left-aligned column's cells with their wrapped lines.
    static QStringList columnsOfText(const QList<Word> &words)
    {
        QList<double> edges;
        QList<QList<Word>> runs;
        for (const Word &w : words) {
            // Finds the first known edge within 1.0 of this word's left edge. Edges keep their
            // first-seen value, so a column whose words drift slightly still lands in one run.
            qsizetype k = 0;
            while (k < edges.size() && std::abs(edges.at(k) - w.left) > 1.0)
                ++k;
            if (k == edges.size()) {
                edges << w.left;
                // A new edge starts a new run; edges and runs share the index k.
                runs << QList<Word>();
            }
            runs[k] << w;
        }
        QStringList out;
        for (QList<Word> &run : runs) {
            // Orders by page, then by top. Tops less than half a unit apart count as one line and
            // keep their input order, thanks to the stable sort.
            std::stable_sort(run.begin(), run.end(), [](const Word &a, const Word &b) {
                return a.page != b.page ? a.page < b.page : a.top < b.top - 0.5;
            });
            QString text;
            for (const Word &w : run)
                text += w.text;
            out << text;
        }
        return out;
    }

    static int pdfPageCount(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // Counts page-object markers in the raw bytes, which needs no external tool; gives 0 when
        // the file cannot be opened.
        return int(f.readAll().count("/Type /Page\n") + 0);
    }

private slots:
    void printsAllRowsWithTitlesFooterAndPageNumbers()
    {
        // 300 rows. The query sorts by id descending, so row 300 prints first and row 1 last.
        GridTestDatabase data(300);
        DataGrid grid;
        grid.setSource(std::make_unique<GridSqlSource>(
            QStringLiteral("SELECT id, 商品名称, 日期 AS 进货日期, 数量 AS 进货数量, 合计, 客户 FROM moves "
                           "ORDER BY id DESC"),
            QVariantList{}, QStringLiteral("id"), data.connectionName()));
        // Columns are indexed in query order, so 3 is 进货数量 and 4 is 合计. Giving both a "进货|" title
        // puts them under one band.
        grid.hideColumns({QStringLiteral("客户")});
        grid.setColumnTitle(3, QStringLiteral("进货|数量"));
        grid.setColumnTitle(4, QStringLiteral("进货|合计"));
        grid.setFooterText(1, QStringLiteral("全部记录合计"));
        grid.setFooterSum(4, QStringLiteral("#0.00"));
        // The expected sum is built from the test data's own per-id totals, independent of the
        // grid.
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
        QVERIFY(printGridToPdf(grid, path, options));
        QVERIFY(QFileInfo(path).size() > 0);

        const QString text = pdfText(path);
        // Without extracted text, only the raw page count is checked before skipping.
        if (text.isEmpty()) {
            QVERIFY(pdfPageCount(path) > 1);
            QSKIP("pdftotext is not installed; only the page count was checked");
        }
        // pdftotext separates pages with form feeds.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        const int pageCount = int(pages.size());
        QVERIFY2(pageCount >= 3, qPrintable(QString::number(pageCount)));
        QVERIFY(pages.first().contains(QStringLiteral("采购进货记录")));
        QVERIFY(pages.first().contains(QStringLiteral("打印前的说明")));
        // The title and the text before the list appear on the first page only. The page header,
        // date and page-of-pages line must appear on every page.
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
        // Spot checks in between; for example, 150 % 7 = 3 gives 商品3.
        for (int id : {299, 150, 2})
            QVERIFY2(QRegularExpression(QStringLiteral("\\b%1\\s+商品%2\\s").arg(id).arg(id % 7)).match(text).hasMatch(),
                     qPrintable(QString::number(id)));
        QVERIFY(pages.last().contains(QStringLiteral("全部记录合计")));
        // The footer sum is compared in the same #0.00 form the column was given.
        QVERIFY(pages.last().contains(GridFormat::number(total, QStringLiteral("#0.00"))));
        QVERIFY(pages.last().contains(QStringLiteral("制表人：超级用户")));
    }

    // The partners list on A4: 30-character names, companies and addresses,
    // telephone and mobile numbers, e-mails. Every character is printed (rows
    // grow, texts wrap), nothing is elided, and a number that fits its column
    // at the smallest print stays on one line.
    void partnersListHoldsEveryCharacter()
    {
        // 17 fields, two of which are hidden after the rows are set.
        const QStringList fields = {"peoid", "客户简称", "主联系人", "公司名", "联系电话", "手机", "电子邮箱", "传真",
                                    "通讯地址", "邮编", "性别", "职务", "QQMSN", "网址", "业务员", "备注", "peotype"};
        QList<QVariantList> rows;
        QStringList words, numbers, memos;
        for (int i = 1; i <= 40; ++i) {
            // Padding to three digits (i = 7 gives "007") makes every text unique, so a match can
            // only come from its own row.
            const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            // Names and companies are 30 characters each: a two-character prefix, three digits and
            // 25 repeats.
            const QString name = QStringLiteral("客户%1").arg(n) + QString(25, QChar(0x540D));          // 名
            const QString company = QStringLiteral("公司%1").arg(n) + QString(25, QChar(0x53F8));       // 司
            const QString address = QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(n) + QString(14, QChar(0x8857)); // 街
            const QString memo = QStringLiteral("备注%1 月结 客户 需要 开票").arg(n);
            const QString tel = QStringLiteral("0571-8765%1").arg(n);
            const QString mobile = QStringLiteral("13800138%1").arg(n);
            const QString mail = QStringLiteral("buyer%1@hangzhou-trading.com.cn").arg(n);
            rows << QVariantList{i, name, QStringLiteral("张三%1").arg(n), company, tel, mobile, mail,
                                 QStringLiteral("0571-5678%1").arg(n), address, QStringLiteral("310%1").arg(n),
                                 QStringLiteral("男"), QStringLiteral("总经理"), QStringLiteral("88%1").arg(n),
                                 QStringLiteral("www.shop%1.com").arg(n), QStringLiteral("超级用户"), memo, 1};
            // Long texts may wrap and are checked through columnsOfText. Telephone, mobile and
            // e-mail must stay whole. Memo words are checked one by one.
            words << name << company << address;
            memos << memo;
            numbers << tel << mobile << mail;
        }
        DataGrid grid;
        grid.setRows(fields, rows);
        grid.hideColumns({QStringLiteral("peoid"), QStringLiteral("peotype")});
        GridPrintOptions options;
        options.title = QStringLiteral("客户清单");
        options.dateAtTop = false;
        options.footerLeft = QStringLiteral(" 打印日期:2026-03-05");
        options.pageNumbersRight = true;
        const QString path = m_dir.filePath(QStringLiteral("partners-long.pdf"));
        QVERIFY(printGridToPdf(grid, path, options));
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        // U+2026 is the ellipsis; its absence shows no text was cut short.
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text.left(3000)));
        const QList<Word> pdf = pdfWords(path);
        QStringList whole;
        for (const Word &w : pdf)
            whole << w.text;
        // Each telephone, mobile number and e-mail must come back as one pdftotext word, that is,
        // unbroken on a single line.
        for (const QString &number : numbers)
            QVERIFY2(whole.contains(number), qPrintable(number));
        const QStringList columns = columnsOfText(pdf);
        for (const QString &t : words) {
            const QString packed = withoutBlanks(t);
            // A wrapped text must be found inside one column's joined lines.
            QVERIFY2(std::any_of(columns.begin(), columns.end(),
                                 [&](const QString &c) { return c.contains(packed); }),
                     qPrintable(t));
        }
        // Words with blanks between them wrap at the blanks.
        const QString all = withoutBlanks(text);
        for (const QString &memo : memos)
            for (const QString &word : memo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(all.contains(word), qPrintable(word));
    }

    // Titles and footers wrap too; a text wider than a whole page goes on over
    // the next pages, and rows before and after it keep their places.
    void rowTallerThanAPageGoesOn()
    {
        // Longer than the 2000 characters a screen cell shows.
        QString memo;
        // Each sentence carries its own three-digit number, so losses and repeats can be counted.
        for (int i = 1; i <= 400; ++i)
            memo += QStringLiteral("第%1句").arg(i, 3, 10, QLatin1Char('0'));
        DataGrid grid;
        grid.setRows({"id", "很长很长很长很长很长的标题", "备注"}, {{1, "甲", "短"}, {2, "乙", memo}, {3, "丙", "完"}});
        // Column 2 is the memo. It is narrowed to 120, with widthByUser set, before being put back
        // with setColumn.
        GridColumn narrow = grid.columns().at(2);
        narrow.width = 120;
        narrow.widthByUser = true;
        grid.setColumn(2, narrow);
        // A long footer text on column 1 must be printed whole as well.
        grid.setFooterText(1, QStringLiteral("合计：三条记录，其中一条备注很长很长很长很长很长"));
        GridPrintOptions options;
        options.title = QStringLiteral("长备注");
        const QString path = m_dir.filePath(QStringLiteral("tall.pdf"));
        QVERIFY(printGridToPdf(grid, path, options));
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size() >= 2);
        QVERIFY(!text.contains(QChar(0x2026)));
        const QString all = withoutBlanks(text);
        // Each sentence once (a line may break after its "第"): none lost, none on two pages.
        for (int i = 1; i <= 400; ++i)
            QVERIFY2(all.count(QStringLiteral("%1句").arg(i, 3, 10, QLatin1Char('0'))) == 1, qPrintable(QString::number(i)));
        QVERIFY(all.contains(QStringLiteral("很长很长很长很长很长的标题")));
        QVERIFY(all.contains(QStringLiteral("合计：三条记录，其中一条备注很长很长很长很长很长")));
        // Row 1 before the memo's first sentence, and row 3 after its last, show that the rows
        // around the tall one keep their order.
        QVERIFY(all.indexOf(QStringLiteral("甲")) < all.indexOf(QStringLiteral("第001句")));
        QVERIFY(all.indexOf(QStringLiteral("第400句")) < all.indexOf(QStringLiteral("丙")));
    }

    void emptyListPrintsOnePage()
    {
        DataGrid grid;
        // No rows, but with a footer text: the result must be exactly one page carrying the footer
        // and "page 1 of 1".
        grid.setRows({"id", "客户"}, {});
        grid.setFooterText(1, QStringLiteral("无记录"));
        GridPrintOptions options;
        options.title = QStringLiteral("客户利润");
        const QString path = m_dir.filePath(QStringLiteral("empty.pdf"));
        QVERIFY(printGridToPdf(grid, path, options));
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
        // 120 rows spread the list over at least two pages.
        for (int i = 1; i <= 120; ++i)
            rows << QVariantList{i, QStringLiteral("客户%1").arg(i)};
        grid.setRows({"id", "客户"}, rows);
        GridPrintOptions options;
        options.title = QStringLiteral("客户清单");
        // options.date is the same day as the footerLeft text, so a count of one per page shows
        // the date is not printed again at the top.
        options.date = QDate(2026, 3, 5);
        options.dateAtTop = false;
        options.footerLeft = QStringLiteral(" 打印日期:2026-03-05");
        options.pageNumbersRight = true;
        const QString path = m_dir.filePath(QStringLiteral("partners.pdf"));
        QVERIFY(printGridToPdf(grid, path, options));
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
            // The last non-blank line of each page must hold only the footerLeft text followed by
            // "page/pages".
            QVERIFY2(QRegularExpression(QStringLiteral("^\\s*打印日期:2026-03-05\\s+%1/%2\\s*$").arg(i + 1).arg(pages.size()))
                         .match(foot)
                         .hasMatch(),
                     qPrintable(foot));
            QCOMPARE(pages.at(i).count(QStringLiteral("2026-03-05")), 1);
            // With pageNumbersRight, the "第N页" form must not appear.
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
        // PagedTextPrinter prints the text straight to a QPrinter set to PDF output, without a
        // grid.
        QVERIFY(PagedTextPrinter::print(printer, QFont(QStringLiteral("Microsoft Sans Serif"), 10),
                                        QStringLiteral("失败记录原因:") + lines.join(QLatin1Char('\n'))));
        const QString text = pdfText(path);
        if (text.isEmpty()) {
            QVERIFY(pdfPageCount(path) > 1);
            QSKIP("pdftotext is not installed; only the page count was checked");
        }
        QVERIFY(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size() >= 2);
        const QString all = withoutBlanks(text);
        // Checks the first, middle and last lines.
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
        // The centred header holds a line break, which must print as two separate lines.
        options.pageHeaderCenter = QStringLiteral("好运商店\n电话1234");
        const QString path = m_dir.filePath(QStringLiteral("header.pdf"));
        QVERIFY(printGridToPdf(grid, path, options));
        const QString text = pdfText(path);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        // Two lines, the name above the telephone, both above the title.
        QStringList lines;
        // Drops blank lines and packs the rest, so line indexes count only lines with text.
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (!withoutBlanks(line).isEmpty())
                lines << withoutBlanks(line);
        // QStringList::indexOf with a regular expression needs a whole-line match, hence the
        // leading and trailing ".*".
        const qsizetype name = lines.indexOf(QRegularExpression(QStringLiteral(".*好运商店.*")));
        const qsizetype phone = lines.indexOf(QRegularExpression(QStringLiteral(".*电话1234.*")));
        const qsizetype title = lines.indexOf(QRegularExpression(QStringLiteral(".*经营收支清单.*")));
        // The phone line must sit directly under the name, and the title further below.
        QVERIFY2(name >= 0 && phone == name + 1 && title > phone, qPrintable(lines.join('|')));
        // The name's line must not also hold the phone text.
        QVERIFY(!lines.at(name).contains(QStringLiteral("电话")));
    }
};

QObject *newGridPrintTest()
{
    // Returns a new heap object; nothing in this file deletes it.
    return new GridPrintTest;
}

#include "GridPrintTest.moc"
