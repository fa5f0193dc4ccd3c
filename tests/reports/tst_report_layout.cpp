// Bands laid out into pages, painted and written as PDF.
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "ReportProgress.h"
#include "ReportTestKit.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTestKit;

class ReportLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void pageBreaks_data();
    void pageBreaks();
    void masterDetailLinking();
    void masterRowKeepsItsFirstDetailRow_data();
    void masterRowKeepsItsFirstDetailRow();
    void continuationPagesRepeatWhatTheyContinue_data();
    void continuationPagesRepeatWhatTheyContinue();
    void groupsAroundRunsOfRows();
    void pageStartHookRunsAtEveryPage();
    void aNameBoundTwiceMeansItsFirstSet();
    void autoHeightGrowsTheBandAndItsNeighbours();
    void emptyDataStillPrintsTitleAndSummary();
    void paintingDrawsTheTexts();
    void pdfHoldsEveryPage();
    void progressHearsTheRowsAndStopsTheLayout_data();
    void progressHearsTheRowsAndStopsTheLayout();
    void progressStopsThePdfLeavingNoFile();
    void tableHoldsTheRowsAndTotals();
};

namespace {

// Rows numbered 1 to count in column n, all for one customer, so a sum over n is
// count·(count+1)/2.
ReportDataSet numberedRows(int count, const QString &customer = QStringLiteral("张三"))
{
    ReportDataSet rows({QStringLiteral("n"), QStringLiteral("客户")});
    for (int i = 1; i <= count; ++i)
        rows.appendRow({i, customer});
    return rows;
}

// Where each band of a kind stands: page index and top, for all pages.
QList<QPair<int, double>> placements(const PreparedReport &report, ReportBandKind kind)
{
    QList<QPair<int, double>> out;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const PreparedBand &b : report.pages.at(p).bands)
            if (b.band->kind == kind)
                out << qMakePair(p, b.top);
    return out;
}

// Counts the MasterData bands on each page; a page that holds only a summary counts 0.
QList<int> rowsPerPage(const PreparedReport &report)
{
    QList<int> out;
    for (const PreparedPage &page : report.pages) {
        int n = 0;
        for (const PreparedBand &b : page.bands)
            n += b.band->kind == ReportBandKind::MasterData;
        out << n;
    }
    return out;
}

// What a progress heard, and the call at which it asks to stop (0: never).
class RecordingProgress : public ReportProgress
{
public:
    explicit RecordingProgress(int stopAt = 0)
        : m_stopAt(stopAt)
    {
    }
    bool proceed(qint64 done, qint64 total) override
    {
        heard << qMakePair(done, total);
        // Answers true until the stopAt-th call. With stopAt 3, calls one and two go on and the
        // third asks to stop, leaving three entries in heard.
        return m_stopAt <= 0 || heard.size() < m_stopAt;
    }
    QList<QPair<qint64, qint64>> heard;

private:
    int m_stopAt;
};

// Hidden and system files are listed too, so a scratch file left beside the PDF would show up.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Logs the error text when preparing fails, so a failing QVERIFY(r.ok()) leaves a reason in the
// output.
ReportPrepareResult prepared(const ReportTemplate &t, const ReportDataSets &sets, const ReportPageStartHook &hook = {})
{
    ReportPrepareResult r = ReportLayout::prepare(t, sets, hook);
    if (!r.ok())
        qWarning() << r.error->text();
    return r;
}

}

void ReportLayoutTest::pageBreaks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<double>("summaryHeight");
    QTest::addColumn<bool>("newPagePerRow");
    QTest::addColumn<QList<int>>("perPage");
    QTest::addColumn<int>("summaryPage");

    // A page of 100 mm: 10 mm margins, 10 mm page header and footer leave 60 mm for rows.
    QTest::newRow("a row ending at the page end stays") << 6 << 10.0 << 0.0 << false << QList<int>{6} << -1;
    // Six 10 mm rows take exactly 60 mm and stay on the first page; a seventh moves on. A 10 mm
    // summary fits after five rows (50 + 10) but not after six, so it gets a page with no rows.
    // Thirteen rows give 6, 6 and 1, with the 5 mm summary on the third page. Rows of 70 mm cannot
    // fit a 60 mm body, so each stands alone.
    QTest::newRow("the next row moves on") << 7 << 10.0 << 0.0 << false << QList<int>{6, 1} << -1;
    QTest::newRow("summary that fits") << 5 << 10.0 << 10.0 << false << QList<int>{5} << 0;
    QTest::newRow("summary on a page of its own") << 6 << 10.0 << 10.0 << false << QList<int>{6, 0} << 1;
    QTest::newRow("three pages") << 13 << 10.0 << 5.0 << false << QList<int>{6, 6, 1} << 2;
    QTest::newRow("a new page for every row") << 3 << 10.0 << 0.0 << true << QList<int>{1, 1, 1} << -1;
    QTest::newRow("rows taller than a page") << 2 << 70.0 << 0.0 << false << QList<int>{1, 1} << -1;
}

void ReportLayoutTest::pageBreaks()
{
    QFETCH(int, rows);
    QFETCH(double, rowHeight);
    QFETCH(double, summaryHeight);
    QFETCH(bool, newPagePerRow);
    QFETCH(QList<int>, perPage);
    QFETCH(int, summaryPage);

    ReportBand master = band(ReportBandKind::MasterData, rowHeight, {text("n", "[RMDBDataSet1.\"n\"]")});
    // startNewPage puts each master row on a page of its own.
    master.startNewPage = newPagePerRow;
    QList<ReportBand> bands = {band(ReportBandKind::PageHeader, 10, {text("head", "品名")}), master,
                               band(ReportBandKind::PageFooter, 10, {text("foot", "[Page#]/[TotalPages]")})};
    if (summaryHeight > 0)
        bands << band(ReportBandKind::ReportSummary, summaryHeight, {text("total", "[Sum(RMDBDataSet1.\"n\")]")});
    // page(bands, 100) gives a 100 mm page, and the data set holds rows numbered 1 to rows.
    const ReportPrepareResult r = prepared(page(bands, 100), {{"RMDBDataSet1", numberedRows(rows)}});
    QVERIFY(r.ok());
    QCOMPARE(rowsPerPage(*r.report), perPage);

    // Header at the top and footer at the foot of every page.
    const auto headers = placements(*r.report, ReportBandKind::PageHeader);
    const auto footers = placements(*r.report, ReportBandKind::PageFooter);
    QCOMPARE(headers.size(), perPage.size());
    QCOMPARE(footers.size(), perPage.size());
    for (int p = 0; p < perPage.size(); ++p) {
        // The header sits at the 10 mm top margin, and the footer's top is 100 − 10 − 10 = 80 mm.
        // TotalPages is known by the time the footers are filled, so page two of three reads
        // "2/3".
        QCOMPARE(headers.at(p).second, 10.0);
        QCOMPARE(footers.at(p).second, 80.0);
        QCOMPARE(texts(*r.report, "foot").at(p), QStringLiteral("%1/%2").arg(p + 1).arg(perPage.size()));
    }
    // Rows follow one another under the header; none crosses the footer unless it cannot fit anywhere.
    for (int p = 0; p < r.report->pageCount(); ++p) {
        // The first row starts at 20 mm, under the 10 mm margin and the 10 mm header, and each
        // following row sits directly under the one before. The 1e-9 allows for floating-point
        // rounding, and rows taller than the 60 mm body are exempt.
        double expectedTop = 20;
        for (const PreparedBand &b : r.report->pages.at(p).bands) {
            if (b.band->kind != ReportBandKind::MasterData)
                continue;
            QCOMPARE(b.top, expectedTop);
            QVERIFY(b.top + b.height <= 80.0 + 1e-9 || rowHeight > 60);
            expectedTop += rowHeight;
        }
    }
    const auto summaries = placements(*r.report, ReportBandKind::ReportSummary);
    if (summaryPage < 0) {
        QVERIFY(summaries.isEmpty());
    } else {
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(summaries.first().first, summaryPage);
        // The summary adds n over all rows: 13 rows give 13·14/2 = 91, five rows 15 and six rows
        // 21.
        QCOMPARE(texts(*r.report, "total"), QStringList{QString::number(rows * (rows + 1) / 2)});
    }
}

void ReportLayoutTest::masterDetailLinking()
{
    // "abc" and "ABC" in the detail rows differ in case from the master "Abc", and 赵六 has no
    // master row at all.
    const ReportDataSet customers({"客户", "欠款金额"}, {{"张三", 30.0}, {"Abc", 5.5}, {"王五", 0.0}});
    const ReportDataSet debts({"客户", "商品名称", "欠款金额"}, {{"abc", "尺子", 2.5},
                                                            {"张三", "铅笔", 10.0},
                                                            {"张三", "本子", 20.0},
                                                            {"ABC", "胶水", 3.0},
                                                            {"赵六", "橡皮", 1.0}});
    ReportBand detail = band(ReportBandKind::DetailData, 5, {text("item", "[RMDBDataSet2.\"商品名称\"]")});
    detail.masterField = "客户";
    detail.detailField = "客户";
    const ReportTemplate t = page({band(ReportBandKind::MasterData, 6, {text("who", "[RMDBDataSet1.\"客户\"]")}),
                                   band(ReportBandKind::DetailHeader, 5, {text("dh", "明细")}),
                                   detail,
                                   band(ReportBandKind::DetailFooter, 5, {text("df", "小计[Sum(RMDBDataSet2.\"欠款金额\")] [Count()]")}),
                                   band(ReportBandKind::ReportSummary, 5,
                                        {text("all", "[Sum(RMDBDataSet1.\"欠款金额\")] [Sum(RMDBDataSet2.\"欠款金额\",DetailData1)]")})});
    // Each detail footer sums and counts its own master's rows: 张三 has 10 + 20 = 30 over 2 rows.
    // The summary's second sum covers only printed detail rows, 10 + 20 + 2.5 + 3 = 35.5, which
    // leaves out 赵六's 1.0 and matches the master sum 30 + 5.5 + 0.
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", customers}, {"RMDBDataSet2", debts}});
    QVERIFY(r.ok());
    QStringList sequence;
    for (const PreparedItem &item : r.report->pages.first().items)
        sequence << item.text;
    // Each master row carries its own detail rows in data order (names compare
    // without regard to case); a master row without detail rows prints alone.
    QCOMPARE(sequence, (QStringList{"张三", "明细", "铅笔", "本子", "小计30 2",
                                    "Abc", "明细", "尺子", "胶水", "小计5.5 2",
                                    "王五", "35.5 35.5"}));
}

void ReportLayoutTest::masterRowKeepsItsFirstDetailRow_data()
{
    QTest::addColumn<int>("detailsOfFirst");
    QTest::addColumn<int>("detailsOfSecond");
    QTest::addColumn<int>("secondMasterPage");
    QTest::addColumn<int>("secondFirstDetailPage"); // -1: no detail rows

    // 60 mm for rows: the first customer takes 15 mm and 10 mm per detail row;
    // the second needs 25 mm for its row, detail heading and first detail row.
    QTest::newRow("whole start fits") << 2 << 1 << 0 << 0;
    // In the row above, 15 + 20 = 35 mm leaves 25 mm, exactly what 乙 needs. Here 15 + 30 = 45 mm
    // leaves 15 mm: 乙's row and heading would fit but its 10 mm detail would not, so all three
    // move to page 1.
    QTest::newRow("row and heading fit, first detail does not") << 3 << 2 << 1 << 1;
    // 乙 with no details needs only its 10 mm row, which fits in the 15 mm left.
    QTest::newRow("row without details stays") << 3 << 0 << 0 << -1;
    // 15 + 40 = 55 mm leaves 5 mm, too little even for 乙's row.
    QTest::newRow("nothing of it fits") << 4 << 1 << 1 << 1;
}

void ReportLayoutTest::masterRowKeepsItsFirstDetailRow()
{
    QFETCH(int, detailsOfFirst);
    QFETCH(int, detailsOfSecond);
    QFETCH(int, secondMasterPage);
    QFETCH(int, secondFirstDetailPage);
    const ReportDataSet customers({"客户"}, {{"甲"}, {"乙"}});
    ReportDataSet sales({"客户", "商品名称"});
    for (int i = 0; i < detailsOfFirst; ++i)
        sales.appendRow({"甲", QStringLiteral("甲%1").arg(i)});
    for (int i = 0; i < detailsOfSecond; ++i)
        sales.appendRow({"乙", QStringLiteral("乙%1").arg(i)});
    ReportBand detail = band(ReportBandKind::DetailData, 10, {text("item", "[RMDBDataSet2.\"商品名称\"]")});
    detail.masterField = "客户";
    detail.detailField = "客户";
    const ReportTemplate t = page({band(ReportBandKind::PageHeader, 10, {text("head", "客户")}),
                                   band(ReportBandKind::MasterData, 10, {text("who", "[RMDBDataSet1.\"客户\"]")}),
                                   band(ReportBandKind::DetailHeader, 5, {text("dh", "明细")}), detail,
                                   band(ReportBandKind::PageFooter, 10, {text("foot", "[Page#]")})},
                                  100);
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", customers}, {"RMDBDataSet2", sales}});
    QVERIFY(r.ok());
    // Returns the first page on which the object prints the text, or -1 when it never does.
    auto pageOf = [&](const QString &object, const QString &text) {
        for (int p = 0; p < r.report->pageCount(); ++p)
            for (const PreparedItem &item : r.report->pages.at(p).items)
                if (item.object->name == object && item.text == text)
                    return p;
        return -1;
    };
    QCOMPARE(pageOf("who", "乙"), secondMasterPage);
    QCOMPARE(pageOf("item", "乙0"), secondFirstDetailPage);
    // Every case sizes the first customer's details to fit on page 0, so its last detail always
    // lands there.
    QCOMPARE(pageOf("item", QStringLiteral("甲%1").arg(detailsOfFirst - 1)), 0);
    // No page ends with a master row or a detail heading whose rows follow on the next.
    for (const PreparedPage &page : r.report->pages) {
        // Takes the band before the footer, with the footer as each page's last band.
        const ReportBandKind last = page.bands.at(page.bands.size() - 2).band->kind; // before the footer
        QVERIFY(last != ReportBandKind::DetailHeader);
        // A master row may end a page only when it has no detail rows to keep with it.
        QVERIFY(last != ReportBandKind::MasterData || detailsOfSecond == 0);
    }
}

void ReportLayoutTest::continuationPagesRepeatWhatTheyContinue_data()
{
    QTest::addColumn<bool>("reprintMaster");
    QTest::addColumn<bool>("reprintHeader");
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<QList<QStringList>>("pages"); // the texts of each page's body
    QTest::addColumn<int>("reprints");

    // 60 mm for rows: 10 mm the master row, 5 mm the detail heading, 10 mm a detail row.
    QTest::newRow("as before: nothing repeated")
        << false << false << 10.0
        << QList<QStringList>{{"甲", "明细", "甲0", "甲1", "甲2", "甲3"},
                              {"甲4", "甲5", "甲6", "甲7", "甲8", "甲9"},
                              {"甲10", "甲11", "乙", "明细", "乙0"}}
        << 0;
    // Without repeats, page 0 holds 10 + 5 + 4·10 = 55 mm and page 1 six rows. With the heading
    // repeated, page 1 holds 5 + 50 mm, and page 2 uses 35 mm for the heading and three rows,
    // leaving just the 25 mm that 乙, its heading and 乙0 need.
    QTest::newRow("detail heading repeated")
        << false << true << 10.0
        << QList<QStringList>{{"甲", "明细", "甲0", "甲1", "甲2", "甲3"},
                              {"明细", "甲4", "甲5", "甲6", "甲7", "甲8"},
                              {"明细", "甲9", "甲10", "甲11", "乙", "明细", "乙0"}}
        << 2;
    // Repeating both bands costs 15 mm on each continuation page, which then holds four rows.
    // After 甲11, 5 mm is left and 乙's 25 mm no longer fit, so 乙 starts a fourth page; two pages
    // with two repeated bands each make 4 reprints.
    QTest::newRow("master row and heading repeated")
        << true << true << 10.0
        << QList<QStringList>{{"甲", "明细", "甲0", "甲1", "甲2", "甲3"},
                              {"甲（续）", "明细", "甲4", "甲5", "甲6", "甲7"},
                              {"甲（续）", "明细", "甲8", "甲9", "甲10", "甲11"},
                              {"乙", "明细", "乙0"}}
        << 4;
    // A detail row taller than any page is placed under its headings on a
    // page of its own (and cut at its foot), and the next goes on.
    QList<QStringList> tall{{"甲", "明细"}};
    // No page can hold a 70 mm detail, so 甲 and its heading are not held back for one. Each of the
    // 12 details gets a page under the repeated master and heading, giving 24 reprints; 乙 and its
    // heading take a page, and 乙0 another with two more reprints, 26 in all.
    for (int i = 0; i < 12; ++i)
        tall << QStringList{"甲（续）", "明细", QStringLiteral("甲%1").arg(i)};
    tall << QStringList{"乙", "明细"} << QStringList{"乙（续）", "明细", "乙0"};
    QTest::newRow("rows taller than a page") << true << true << 70.0 << tall << 26;
}

void ReportLayoutTest::continuationPagesRepeatWhatTheyContinue()
{
    QFETCH(bool, reprintMaster);
    QFETCH(bool, reprintHeader);
    QFETCH(double, detailHeight);
    QFETCH(QList<QStringList>, pages);
    QFETCH(int, reprints);
    const ReportDataSet customers({"客户", "合计"}, {{"甲", 12.0}, {"乙", 1.0}});
    ReportDataSet sales({"客户", "商品名称"});
    for (int i = 0; i < 12; ++i)
        sales.appendRow({"甲", QStringLiteral("甲%1").arg(i)});
    sales.appendRow({"乙", "乙0"});
    // The master's name marked where its row is repeated.
    ReportBand master = band(ReportBandKind::MasterData, 10,
                             {text("who", "[RMDBDataSet1.\"客户\"][IIF(Continued, '（续）', '')]")});
    // IIF adds the continuation mark only where Continued is true, that is on a repeated master
    // row.
    master.reprintOnNewPage = reprintMaster;
    ReportBand header = band(ReportBandKind::DetailHeader, 5, {text("dh", "明细")});
    header.reprintOnNewPage = reprintHeader;
    ReportBand detail = band(ReportBandKind::DetailData, detailHeight, {text("item", "[RMDBDataSet2.\"商品名称\"]")});
    detail.masterField = "客户";
    detail.detailField = "客户";
    const ReportTemplate t = page({band(ReportBandKind::PageHeader, 10, {text("head", "客户")}), master, header, detail,
                                   band(ReportBandKind::PageFooter, 10, {text("foot", "[Sum(RMDBDataSet1.\"合计\")]")})},
                                  100);
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", customers}, {"RMDBDataSet2", sales}});
    QVERIFY(r.ok());
    QList<QStringList> bodies;
    int reprinted = 0;
    for (const PreparedPage &page : r.report->pages) {
        QStringList body;
        for (const PreparedItem &item : page.items)
            if (item.object->name != "head" && item.object->name != "foot")
                body << item.text;
        bodies << body;
        // reprinted is a flag per placed band, added up across all pages.
        for (const PreparedBand &b : page.bands)
            reprinted += b.reprinted;
    }
    QCOMPARE(bodies, pages);
    // A repeated master row is not counted again: the page sums and the
    // table export see each row once.
    const QStringList pageSums = texts(*r.report, "foot");
    QSet<QString> seen;
    // A page's expected sum adds 合计 for each master whose own row first appears there, so without
    // repeats the sums are 12, 0 and 1. contains matches the bare name only, so 甲（续） never counts.
    for (int p = 0; p < pages.size(); ++p) {
        int sum = 0;
        for (const QString &who : {QStringLiteral("甲"), QStringLiteral("乙")})
            if (pages.at(p).contains(who) && !seen.contains(who)) { // its own row, not a repeat
                seen << who;
                sum += who == QStringLiteral("甲") ? 12 : 1;
            }
        QCOMPARE(pageSums.at(p), QString::number(sum));
    }
    QCOMPARE(reprinted, reprints);
    const ReportOutput::Table table = ReportOutput::table(*r.report);
    // Two master rows plus 13 detail rows; repeated bands are not exported again.
    QCOMPARE(table.rows.size(), 2 + 13);
}

void ReportLayoutTest::groupsAroundRunsOfRows()
{
    // 张三 comes back after 李四, and groups form around runs of equal values in data order, so 张三
    // gets two groups.
    const ReportDataSet rows({"客户", "合计"}, {{"张三", 1.5}, {"张三", 2.0}, {"李四", 4.0}, {"张三", 8.0}});
    ReportBand header = band(ReportBandKind::GroupHeader, 6, {text("gh", "客户：[RMDBDataSet1.\"客户\"]")});
    header.groupExpression = "RMDBDataSet1.\"客户\"";
    const ReportTemplate t = page({header, band(ReportBandKind::MasterData, 5, {text("row", "[RMDBDataSet1.\"合计\"]")}),
                                   band(ReportBandKind::GroupFooter, 5, {text("gf", "[Sum(RMDBDataSet1.\"合计\")]")})});
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", rows}});
    QVERIFY(r.ok());
    QStringList sequence;
    for (const PreparedItem &item : r.report->pages.first().items)
        sequence << item.text;
    // Each group footer sums only its own run (1.5 + 2 = 3.5), and whole numbers print without a
    // decimal part.
    QCOMPARE(sequence, (QStringList{"客户：张三", "1.5", "2", "3.5", "客户：李四", "4", "4", "客户：张三", "8", "8"}));
}

void ReportLayoutTest::pageStartHookRunsAtEveryPage()
{
    // Eight rows of 张三 fill the first page (60 mm of 10 mm rows: six), so 李四's start the second.
    ReportDataSet rows = numberedRows(6, "张三");
    // Rows n 1–6 are 张三 and fill the 60 mm body, and rows 7–9 are 李四 and start page two.
    for (int i = 7; i <= 9; ++i)
        rows.appendRow({i, "李四"});
    // 李四 is listed first, so the phones seen come from the filter rather than from row order.
    const ReportDataSet partners({"Peocode", "PeoTel"}, {{"李四", "139"}, {"张三", "138"}});
    const ReportTemplate t = page({band(ReportBandKind::PageHeader, 10, {text("tel", "[RMDBDataSet2.\"PeoTel\"]")}),
                                   band(ReportBandKind::MasterData, 10, {text("n", "[RMDBDataSet1.\"n\"]")}),
                                   band(ReportBandKind::PageFooter, 10)},
                                  100);
    QList<int> startRows;
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", rows}, {"RMDBDataSet2", partners}},
                                           [&](ReportPageStart &start) {
                                               startRows << start.masterRow;
                                               start.dataSet("RMDBDataSet2")->setFilter("peocode", start.masterValue("客户"));
                                               return QString();
                                           });
    QVERIFY(r.ok());
    QCOMPARE(startRows, (QList<int>{0, 6}));
    QCOMPARE(texts(*r.report, "tel"), (QStringList{"138", "139"}));

    // An error from the hook stops the report with its text.
    const ReportPrepareResult failed = ReportLayout::prepare(t, {{"RMDBDataSet1", rows}, {"RMDBDataSet2", partners}},
                                                            [](ReportPageStart &) { return QStringLiteral("坏了"); });
    // A non-empty return becomes the error message, and no report is produced.
    QVERIFY(!failed.ok());
    QCOMPARE(failed.error->message, QStringLiteral("坏了"));
}

void ReportLayoutTest::aNameBoundTwiceMeansItsFirstSet()
{
    // Names match without regard to case: the band, its fields, the summary
    // and the page-start hook all read the first set bound under the name.
    const ReportDataSet first({"名称"}, {{"铅笔"}, {"本子"}});
    const ReportDataSet second({"名称", "数量"}, {{"尺子", 1}, {"橡皮", 2}, {"胶水", 3}});
    const ReportTemplate t = page({band(ReportBandKind::PageHeader, 10, {text("head", "[RMDBDataSet1.\"名称\"]")}),
                                   band(ReportBandKind::MasterData, 10, {text("name", "[rmdbdataset1.\"名称\"]")}),
                                   band(ReportBandKind::ReportSummary, 10, {text("count", "[Count(MasterData1)]")})});
    QList<int> hookRows;
    // Two sets bound under names that differ only in case.
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", first}, {"rmdbdataset1", second}},
                                           [&](ReportPageStart &start) {
                                               hookRows << start.dataSet("RMDBDATASET1")->rowCount();
                                               return QString();
                                           });
    QVERIFY(r.ok());
    QCOMPARE(texts(*r.report, "head"), QStringList{"铅笔"});
    QCOMPARE(texts(*r.report, "name"), (QStringList{"铅笔", "本子"}));
    // Count(MasterData1) counts the two rows of the first set, not the three of the second, and
    // the hook runs once for the single page.
    QCOMPARE(texts(*r.report, "count"), QStringList{"2"});
    QCOMPARE(hookRows, QList<int>{2});

    // A field only the second set has is not found: the first set is the one meant.
    const ReportPrepareResult missing = ReportLayout::prepare(
        page({band(ReportBandKind::MasterData, 10, {text("n", "[RMDBDataSet1.\"数量\"]")})}),
        {{"RMDBDataSet1", first}, {"RMDBDataSet1", second}});
    // Both sets are bound under the same name, and 数量 exists only in the second, so the lookup
    // fails and the error names the field.
    QVERIFY(!missing.ok());
    QVERIFY2(missing.error->message.contains("数量"), qPrintable(missing.error->text()));
}

void ReportLayoutTest::autoHeightGrowsTheBandAndItsNeighbours()
{
    // The memo wraps and grows with its text. Per the checks below, name reaches the band's 6 mm
    // foot and grows with it, short is 3 mm high and keeps its size, and the rule lies along the
    // foot.
    ReportObject memo = text("memo", "[RMDBDataSet1.\"备注\"]", 30, 30, 6);
    memo.wordWrap = true;
    memo.autoHeight = true;
    ReportObject name = text("name", "[RMDBDataSet1.\"名称\"]", 0, 30, 6);
    name.frame.left = name.frame.bottom = true;
    ReportObject shortOne = text("short", "x", 60, 20, 3);
    ReportObject rule;
    rule.type = ReportObjectType::Line;
    rule.name = "rule";
    rule.x = 0;
    rule.y = 6;
    rule.width = 90;
    rule.height = 0;
    // Forty copies of one character cannot fit on one line of the 30 mm wrapped memo, while the
    // first row's one-character memo fits.
    const ReportDataSet rows({"名称", "备注"}, {{"甲", "短"}, {"乙", QString(40, QChar(0x5B57))}});
    const ReportTemplate t = page({band(ReportBandKind::MasterData, 6, {name, memo, shortOne, rule})});
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", rows}});
    QVERIFY(r.ok());
    const PreparedPage &p = r.report->pages.first();
    // One band per data row and no headers: the first keeps 6 mm, and the second grows to the
    // memo's wrapped height and sits right under the first.
    QCOMPARE(p.bands.size(), 2);
    QCOMPARE(p.bands.at(0).height, 6.0);
    const double grown = p.bands.at(1).height;
    QVERIFY2(grown > 12, qPrintable(QString::number(grown)));
    QCOMPARE(p.bands.at(1).top, p.bands.at(0).top + 6.0);
    auto item = [&](int band, const QString &objectName) {
        for (int i = p.bands.at(band).firstItem; i < p.bands.at(band).firstItem + p.bands.at(band).itemCount; ++i)
            if (p.items.at(i).object->name == objectName)
                return p.items.at(i).rect;
        return QRectF();
    };
    QCOMPARE(item(1, "name").height(), grown);   // reaches the foot: grows with the band
    QCOMPARE(item(1, "memo").height(), grown);
    QCOMPARE(item(1, "short").height(), 3.0);     // does not: keeps its size
    QCOMPARE(item(1, "rule").top(), p.bands.at(1).top + grown); // a line at the foot moves down
    // The grown height equals what the painter measures for the memo's text, so layout and
    // painting agree.
    QCOMPARE(grown, ReportPainter::textHeight(memo, QString(40, QChar(0x5B57))));
}

void ReportLayoutTest::emptyDataStillPrintsTitleAndSummary()
{
    const ReportTemplate t = page({band(ReportBandKind::ReportTitle, 10, {text("title", "销售出货报表")}),
                                   band(ReportBandKind::MasterData, 5, {text("n", "[RMDBDataSet1.\"n\"]")}),
                                   band(ReportBandKind::ReportSummary, 5, {text("sum", "[Sum(RMDBDataSet1.\"n\")] [Count()]")})});
    // Zero rows still give one page with the title, and a summary where both Sum and Count are 0.
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", numberedRows(0)}});
    QVERIFY(r.ok());
    QCOMPARE(r.report->pageCount(), 1);
    QCOMPARE(texts(*r.report, "title"), QStringList{"销售出货报表"});
    QCOMPARE(texts(*r.report, "sum"), QStringList{"0 0"});
}

void ReportLayoutTest::paintingDrawsTheTexts()
{
    ReportObject big = text("big", "商品销售单", 20, 100, 20);
    big.font.pointSize = 28;
    ReportObject box;
    box.type = ReportObjectType::Rectangle;
    box.name = "box";
    box.x = 0;
    box.y = 30;
    box.width = 50;
    box.height = 20;
    box.lineWidth = 1;
    ReportObject code;
    code.type = ReportObjectType::Barcode;
    code.name = "code";
    code.text = "6901234567892";
    code.x = 100;
    code.y = 30;
    code.width = 60;
    code.height = 20;
    const ReportPrepareResult r = prepared(page({band(ReportBandKind::ReportTitle, 60, {big, box, code})}), {});
    QVERIFY(r.ok());
    // At 2 dots per mm the 420 × 594 image covers 210 × 297 mm. It is filled gray first, so a
    // white pixel proves the page painted its paper.
    const double dotsPerMm = 2;
    QImage image(QSize(420, 594), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    ReportPainter::paintPage(painter, r.report->pages.first(), dotsPerMm);
    painter.end();
    auto darkIn = [&](const QRectF &mm) {
        int dark = 0;
        for (int y = int(mm.top() * dotsPerMm); y < int(mm.bottom() * dotsPerMm); ++y)
            for (int x = int(mm.left() * dotsPerMm); x < int(mm.right() * dotsPerMm); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    QCOMPARE(qGray(image.pixel(400, 580)), 255); // paper is white
    // Objects shift by the 10 mm margin: the title at x 20 is looked for from 30 mm across and 10
    // mm down, the box at 0, 30 from 10, 40, and the barcode at 100, 30 from 110, 40. The strip
    // from 62 to 92 mm lies between the box's right side at 60 and the bars at 110.
    QVERIFY(darkIn(QRectF(30, 10, 100, 20)) > 200); // the title's glyphs
    QVERIFY(darkIn(QRectF(10, 40, 1, 20)) > 10);    // the box's left side
    QVERIFY(darkIn(QRectF(110, 40, 60, 12)) > 300); // the bars
    QCOMPARE(darkIn(QRectF(62, 45, 30, 10)), 0);    // nothing between them

    // A text Code 128 cannot hold stops the report, naming the object.
    code.text = "条码";
    const ReportPrepareResult bad = ReportLayout::prepare(page({band(ReportBandKind::ReportTitle, 60, {code})}), {});
    QVERIFY(!bad.ok());
    QCOMPARE(bad.error->objectName, QStringLiteral("code"));
}

void ReportLayoutTest::pdfHoldsEveryPage()
{
    // With no headers or footers, 80 mm of body holds eight 10 mm rows, so 20 rows fill three
    // pages with 8, 8 and 4.
    const ReportTemplate t = page({band(ReportBandKind::MasterData, 10, {text("n", "第[RMDBDataSet1.\"n\"]行")})}, 100);
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", numberedRows(20)}});
    QVERIFY(r.ok());
    QCOMPARE(r.report->pageCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("报表.pdf");
    auto pdfPages = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return qsizetype(-1);
        const QByteArray pdf = file.readAll();
        if (!pdf.startsWith("%PDF"))
            return qsizetype(-1);
        // Counts page objects, where [^s] excludes /Pages; -1 marks a missing file or one that is
        // not a PDF.
        return QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]"));
    };
    QString error;
    QVERIFY2(ReportOutput::writePdf(*r.report, path, &error), qPrintable(error));
    QCOMPARE(pdfPages(), 3);
    // Pages 2 to 3 of the three give a two-page file written over the first.
    QVERIFY2(ReportOutput::writePdf(*r.report, path, &error, 2, 3), qPrintable(error));
    QCOMPARE(pdfPages(), 2);

    // A missing folder fails, and the error gives only the file name with the system's reason.
    QVERIFY(!ReportOutput::writePdf(*r.report, dir.filePath("no/such/folder/x.pdf"), &error));
    QCOMPARE(error, QStringLiteral("PDF 文件 x.pdf 没有保存：文件或文件夹不存在"));
}

void ReportLayoutTest::progressHearsTheRowsAndStopsTheLayout_data()
{
    QTest::addColumn<bool>("withDetails");
    QTest::addColumn<int>("stopAt"); // the call of the progress that asks to stop; 0: none
    // 200 list rows, stopped on the 40th call; in the detail cases, the first of two master rows
    // carries 300 detail rows.
    QTest::newRow("list laid out whole") << false << 0;
    QTest::newRow("list stopped among its rows") << false << 40;
    QTest::newRow("master rows laid out whole") << true << 0;
    // The one master row has 300 details: the stop is heard among them.
    QTest::newRow("stopped among one row's details") << true << 100;
}

// The layout tells its progress how many master rows it has placed, between
// rows and between the details of one row, and a stop asked there leaves no
// report and no error.
void ReportLayoutTest::progressHearsTheRowsAndStopsTheLayout()
{
    QFETCH(bool, withDetails);
    QFETCH(int, stopAt);
    ReportTemplate t;
    ReportDataSets sets;
    int masterRows = 0;
    if (withDetails) {
        ReportBand detail = band(ReportBandKind::DetailData, 10, {text("d", "[RMDBDataSet2.\"n\"]")});
        detail.masterField = QStringLiteral("n");
        detail.detailField = QStringLiteral("m");
        t = page({band(ReportBandKind::MasterData, 10, {text("n", "[RMDBDataSet1.\"n\"]")}), detail}, 100);
        ReportDataSet details({QStringLiteral("m"), QStringLiteral("n")});
        for (int i = 1; i <= 300; ++i)
            details.appendRow({1, i});
        details.appendRow({2, 301});
        masterRows = 2;
        sets = {{"RMDBDataSet1", numberedRows(masterRows)}, {"RMDBDataSet2", details}};
    } else {
        masterRows = 200;
        t = page({band(ReportBandKind::MasterData, 10, {text("n", "第[RMDBDataSet1.\"n\"]行")})}, 100);
        sets = {{"RMDBDataSet1", numberedRows(masterRows)}};
    }
    RecordingProgress progress(stopAt);
    // No page-start hook, and the progress receives calls as rows are placed.
    const ReportPrepareResult r = ReportLayout::prepare(t, sets, {}, &progress);
    if (stopAt > 0) {
        QVERIFY(r.stopped);
        QVERIFY(!r.ok());
        QVERIFY(!r.error);
        // A stop is neither a success nor an error: r.error stays empty, and no call follows the
        // one that asked to stop.
        QCOMPARE(progress.heard.size(), stopAt); // nothing laid out after the stop
    } else {
        QVERIFY(r.ok());
        QVERIFY(!r.stopped);
        // The last call reports masterRows − 1, for example 199 of 200.
        QCOMPARE(progress.heard.last().first, masterRows - 1);
    }
    for (int i = 0; i < progress.heard.size(); ++i) {
        QCOMPARE(progress.heard.at(i).second, masterRows);
        QVERIFY(i == 0 || progress.heard.at(i).first >= progress.heard.at(i - 1).first);
    }
    // With 300 details under it, the 100th call still falls within the first master row.
    if (withDetails && stopAt > 0)
        QCOMPARE(progress.heard.last().first, 0); // still on the first master row
}

// A PDF stopped between pages leaves no file and no scratch file, and a file
// that was at the path stays as it was.
void ReportLayoutTest::progressStopsThePdfLeavingNoFile()
{
    const ReportTemplate t = page({band(ReportBandKind::MasterData, 10, {text("n", "第[RMDBDataSet1.\"n\"]行")})}, 100);
    const ReportPrepareResult r = prepared(t, {{"RMDBDataSet1", numberedRows(60)}});
    QVERIFY(r.ok());
    // 60 rows at eight per page need eight pages, the last holding four rows.
    QCOMPARE(r.report->pageCount(), 8);
    QTemporaryDir dir;
    const QString path = dir.filePath("报表.pdf");
    QString error;
    RecordingProgress stopping(3);
    // Starting at page 1 with 0 as the last page covers all eight, as the totals of 8 show. The
    // third call, reporting index 2 of 8, asks to stop; the stop leaves error empty and the folder
    // empty.
    QVERIFY(!ReportOutput::writePdf(*r.report, path, &error, 1, 0, &stopping));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(stopping.heard.size(), 3);
    QCOMPARE(stopping.heard.last(), qMakePair(qint64(2), qint64(8)));
    QCOMPARE(filesIn(dir.path()), QStringList());

    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // The QFile closes at the end of the block, so the earlier file is complete on disk before
        // the next write.
        earlier.write("an earlier PDF");
    }
    RecordingProgress stoppingAgain(1);
    // Stopping on the first call leaves the earlier file untouched and adds no scratch file.
    QVERIFY(!ReportOutput::writePdf(*r.report, path, &error, 2, 5, &stoppingAgain));
    QCOMPARE(filesIn(dir.path()), QStringList{"报表.pdf"});
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier PDF"));
    kept.close();

    RecordingProgress going;
    // Over pages 2 to 5 the total is the four pages in the range, and done runs from 0 to 3.
    QVERIFY2(ReportOutput::writePdf(*r.report, path, &error, 2, 5, &going), qPrintable(error));
    QCOMPARE(going.heard.size(), 4);
    QCOMPARE(going.heard.last(), qMakePair(qint64(3), qint64(4)));
}

void ReportLayoutTest::tableHoldsTheRowsAndTotals()
{
    const ReportTemplate t = page({band(ReportBandKind::ReportTitle, 10, {text("mcaption", "销售出货报表", 0, 190)}),
                                   band(ReportBandKind::PageHeader, 12,
                                        {text("h1", "商品", 0, 40, 6), text("h2", "数量", 40, 30, 6),
                                         text("h3", "合计", 70, 30, 6), text("hn", "制表：甲", 0, 100, 6)}),
                                   band(ReportBandKind::MasterData, 6,
                                        {text("c1", "[RMDBDataSet1.\"商品名称\"]", 0, 40), text("c2", "[RMDBDataSet1.\"出货数量\"]", 40, 30),
                                         text("c3", "[RMDBDataSet1.\"合计\"]", 70, 30)}),
                                   band(ReportBandKind::ReportSummary, 6,
                                        {text("s1", "合计", 0, 40), text("s3", "[Sum(RMDBDataSet1.\"合计\")]", 70, 30)})});
    // The heading line sits at the foot of the page header: move the headings there.
    ReportTemplate shifted = t;
    // Headings at y 6 in the 12 mm header sit at its foot and become the table's headings, while
    // hn stays at the top and joins the title lines.
    for (ReportObject &o : shifted.pages[0].bands[1].objects)
        if (o.name != "hn")
            o.y = 6;
    const ReportPrepareResult r = prepared(shifted, {{"RMDBDataSet1", salesRows()}});
    QVERIFY(r.ok());
    // Table rows keep numbers as doubles. The summary row leaves the quantity column empty and
    // sums 0.3 + 25 + 1.15 = 26.45.
    const ReportOutput::Table table = ReportOutput::table(*r.report);
    QCOMPARE(table.titleLines, (QStringList{"销售出货报表", "制表：甲"}));
    QCOMPARE(table.headings, (QStringList{"商品", "数量", "合计"}));
    // Numbers stay numbers.
    QCOMPARE(table.rows, (QList<QVariantList>{{"铅笔", 3.0, 0.3}, {"笔记本", 2.0, 25.0}, {"尺子", 1.0, 1.15},
                                              {"合计", "", 26.45}}));
}

QTEST_MAIN(ReportLayoutTest)
#include "tst_report_layout.moc"
