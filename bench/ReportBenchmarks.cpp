/*
 * Builds the report benchmarks: laying out the sales list report over ten thousand generated rows,
 * writing that layout as PDF, and printing a 148-row sales slip at three row font sizes. Rows come
 * from salesRows, whose values cycle with the row index. Templates are the installed defaults with
 * a print header applied. For the list, the layout is made in the run or beforehand, so one
 * benchmark times the layout and the other the PDF writing alone. The slip benchmarks lay out and
 * write in each run, then check the PDF against the layout.
 */
#include "ReportBenchmarks.h"

#include "ReportDataSet.h"
#include "ReportHeader.h"
#include "ReportLayout.h"
#include "ReportNames.h"
#include "ReportOutput.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace Benchmarks {

namespace {

// The template, its rows, the prepared layout and a temporary folder for its PDF, which
// QTemporaryDir removes when the struct is destroyed.
struct SalesList {
    ReportTemplate report;
    ReportDataSet rows;
    std::shared_ptr<const PreparedReport> prepared;
    QTemporaryDir folder;
};

// A default template that fails to load stops the program with the loader's error.
ReportTemplate defaultTemplate(const QString &name)
{
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(
        ReportTemplateInstaller::defaultTemplate(name));
    if (!loaded.report)
        qFatal("%s", qPrintable(loaded.error));
    return *loaded.report;
}

// Generated sales of a fixed column set. Row i = 14 has quantity 6, price 12.6, total 75.6, paid
// 73.6, debt 2 and code "6900000000014". Its day is i % 28 + 1, two digits; rows with i divisible
// by 10 get the long memo.
ReportDataSet salesRows(int count)
{
    ReportDataSet rows({"id", "商品大类", "商品名称", "商品规格", "商品编码", "出货日期", "出货数量", "出货单价",
                        "合计", "已付金额", "欠款金额", "客户", "出货人", "备注"});
    for (int i = 0; i < count; ++i) {
        const double quantity = i % 9 + 1, price = 12.5 + (i % 13) * 0.1;
        rows.appendRow({i + 1, QStringLiteral("文具"), QStringLiteral("商品%1").arg(i % 500),
                        QStringLiteral("规格%1").arg(i % 7), QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                        QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), quantity, price,
                        quantity * price, quantity * price - (i % 3), double(i % 3),
                        QStringLiteral("客户%1").arg(i % 80), QStringLiteral("张三"),
                        i % 10 == 0 ? QStringLiteral("月结客户，货到付款，请于月底前结清") : QString()});
    }
    return rows;
}

// Ten thousand sales as the sales page's list gives them, every tenth with a memo that wraps.
void fill(SalesList &list)
{
    list.report = defaultTemplate(ReportNames::salesList());
    ReportHeader::apply(list.report,
                        PrintHeader{QStringLiteral("星光文具批发部"), QStringLiteral("0755-8888 6666"), {}},
                        QStringLiteral("销售出货报表"), QStringLiteral("张三"));
    list.rows = salesRows(10000);
}

// Binds the rows to the first data set name; a failed layout stops the program with its error.
std::shared_ptr<const PreparedReport> layOut(const SalesList &list)
{
    const ReportPrepareResult result = ReportLayout::prepare(list.report, {{ReportNames::dataSet1(), list.rows}});
    if (!result.ok())
        qFatal("%s", qPrintable(result.error->text()));
    return result.report;
}

// A sales slip of 148 rows for one customer (XSDJ.chm), its rows' texts at
// their own size or at a size the designer offers; every row is set smaller
// than the size asked for, as its box holds it.
struct Slip {
    // The expected count of rows on the slip, checked after printing.
    static constexpr int kRows = 148;
    ReportTemplate report;
    ReportDataSets sets;
    QTemporaryDir folder;
};

void fillSlip(Slip &slip, double rowPointSize)
{
    slip.report = defaultTemplate(ReportNames::salesDocument());
    ReportHeader::apply(slip.report,
                        PrintHeader{QStringLiteral("星光文具批发部"), QStringLiteral("0755-8888 6666"), {}},
                        QStringLiteral("商品销售单"), QStringLiteral("张三"));
    // A size of 0 or less keeps the template's own font sizes. Otherwise every object in each data
    // band gets the given point size.
    if (rowPointSize > 0)
        for (ReportPage &page : slip.report.pages)
            for (ReportBand &band : page.bands)
                if (band.isDataBand())
                    for (ReportObject &o : band.objects)
                        o.font.pointSize = rowPointSize;
    ReportDataSet rows = salesRows(Slip::kRows);
    // Every generated row gets the same customer, so the slip is for one customer.
    const int customer = rows.columnOf(QStringLiteral("客户"));
    ReportDataSet slipRows(rows.columns());
    for (QVariantList row : rows.rows()) {
        row[customer] = QStringLiteral("华南贸易");
        slipRows.appendRow(row);
    }
    // A single row for the second data set, its PeoCode matching the customer given to the slip
    // rows.
    const ReportDataSet partner(
        {"PeoId", "Peocode", "PeoTel", "PeoEmail", "PeoQQ", "PeoContPeoname", "PeoCompanyname", "PeoAddr", "Peomobil",
         "Peofax", "Peowww", "Peopostcode", "Peosex", "Peojob", "Peoywy", "PeoMemo", "PeoDXTX", "Peotype"},
        {{1, QStringLiteral("华南贸易"), QStringLiteral("020-3333 1234"), QString(), QString(),
          QStringLiteral("陈经理"), QStringLiteral("广州华南贸易有限公司"),
          QStringLiteral("广州市天河区体育西路 88 号"), QStringLiteral("13800138000"), QString(), QString(), QString(),
          QString(), QString(), QString(), QString(), 0, QStringLiteral("1")}});
    slip.sets = {{ReportNames::dataSet1(), slipRows}, {ReportNames::dataSet2(), partner}};
}

// Laid out and written as PDF, as a print saved from the preview is; stops
// the run unless the PDF holds every page and every row was placed.
void printSlip(Slip &slip)
{
    // The layout is made in each run, since it is part of printing.
    const ReportPrepareResult result = ReportLayout::prepare(slip.report, slip.sets);
    if (!result.ok())
        qFatal("%s", qPrintable(result.error->text()));
    const QString path = slip.folder.filePath(QStringLiteral("XSDJ.pdf"));
    QString error;
    if (!ReportOutput::writePdf(*result.report, path, &error))
        qFatal("%s", qPrintable(error));
    // Counts master data bands that are not reprinted copies, so a row repeated on a later page
    // counts once.
    int rows = 0;
    for (const PreparedPage &page : result.report->pages)
        for (const PreparedBand &band : page.bands)
            rows += band.band->kind == ReportBandKind::MasterData && !band.reprinted ? 1 : 0;
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly))
        qFatal("the slip's PDF was not written");
    // Counts "/Type /Page" not followed by "s", so the "/Pages" tree node is not taken for a page.
    // Reading as Latin-1 keeps one character per byte of the PDF.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
    const qsizetype pages = QString::fromLatin1(pdf.readAll()).count(pageObject);
    // Every one of the 148 rows must have been placed, and the PDF must hold at least one page and
    // exactly as many as were laid out.
    if (rows != Slip::kRows || pages != result.report->pageCount() || pages < 1)
        qFatal("the slip printed %d of %d rows on %lld pages (%d laid out)", rows, Slip::kRows, qlonglong(pages),
               result.report->pageCount());
}

Benchmark slipBenchmark(const QString &name, double rowPointSize)
{
    // The slip is shared by both lambdas; no teardown is given, and its folder lasts as long as
    // they do.
    auto slip = std::make_shared<Slip>();
    return {name, [slip, rowPointSize] { fillSlip(*slip, rowPointSize); }, [slip] { printSlip(*slip); }, {}};
}
}

QList<Benchmark> reportBenchmarks()
{
    // Each list benchmark has its own data and folder.
    auto layoutList = std::make_shared<SalesList>();
    auto pdfList = std::make_shared<SalesList>();
    return {{QStringLiteral("report-layout-10k"),
             [layoutList] { fill(*layoutList); },
             [layoutList] { layoutList->prepared = layOut(*layoutList); },
             {}},
            {QStringLiteral("report-pdf-10k"),
             [pdfList] {
                 // Both fill and layout happen before the runs, so each run only writes the PDF.
                 fill(*pdfList);
                 pdfList->prepared = layOut(*pdfList);
             },
             [pdfList] {
                 QString error;
                 if (!ReportOutput::writePdf(*pdfList->prepared, pdfList->folder.filePath("xsbb.pdf"), &error))
                     qFatal("%s", qPrintable(error));
             },
             {}},
            slipBenchmark(QStringLiteral("report-slip-pdf"), 0),
            slipBenchmark(QStringLiteral("report-slip-pdf-72pt"), 72),
            slipBenchmark(QStringLiteral("report-slip-pdf-1000pt"), ReportFont::kLargestPointSize)};
}

}
