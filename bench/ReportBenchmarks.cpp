#include "ReportBenchmarks.h"

#include "ReportDataSet.h"
#include "ReportHeader.h"
#include "ReportLayout.h"
#include "ReportNames.h"
#include "ReportOutput.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace Benchmarks {

namespace {

struct SalesList {
    ReportTemplate report;
    ReportDataSet rows;
    std::shared_ptr<const PreparedReport> prepared;
    QTemporaryDir folder;
};

// Ten thousand sales as the sales page's list gives them, every tenth with a memo that wraps.
void fill(SalesList &list)
{
    const ReportTemplateFile::LoadResult loaded =
        ReportTemplateFile::load(ReportTemplateInstaller::defaultTemplate(ReportNames::salesList()));
    if (!loaded.report)
        qFatal("%s", qPrintable(loaded.error));
    list.report = *loaded.report;
    ReportHeader::apply(list.report, PrintHeader{QStringLiteral("星光文具批发部"), QStringLiteral("0755-8888 6666"), {}},
                        QStringLiteral("销售出货报表"), QStringLiteral("张三"));
    list.rows = ReportDataSet({"id", "商品大类", "商品名称", "商品规格", "商品编码", "出货日期", "出货数量", "出货单价", "合计",
                               "已付金额", "欠款金额", "客户", "出货人", "备注"});
    for (int i = 0; i < 10000; ++i) {
        const double quantity = i % 9 + 1, price = 12.5 + (i % 13) * 0.1;
        list.rows.appendRow({i + 1, QStringLiteral("文具"), QStringLiteral("商品%1").arg(i % 500),
                             QStringLiteral("规格%1").arg(i % 7), QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                             QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), quantity, price,
                             quantity * price, quantity * price - (i % 3), double(i % 3),
                             QStringLiteral("客户%1").arg(i % 80), QStringLiteral("张三"),
                             i % 10 == 0 ? QStringLiteral("月结客户，货到付款，请于月底前结清") : QString()});
    }
}

std::shared_ptr<const PreparedReport> layOut(const SalesList &list)
{
    const ReportPrepareResult result = ReportLayout::prepare(list.report, {{ReportNames::dataSet1(), list.rows}});
    if (!result.ok())
        qFatal("%s", qPrintable(result.error->text()));
    return result.report;
}

}

QList<Benchmark> reportBenchmarks()
{
    auto layoutList = std::make_shared<SalesList>();
    auto pdfList = std::make_shared<SalesList>();
    return {{QStringLiteral("report-layout-10k"), [layoutList] { fill(*layoutList); },
             [layoutList] { layoutList->prepared = layOut(*layoutList); }, {}},
            {QStringLiteral("report-pdf-10k"),
             [pdfList] {
                 fill(*pdfList);
                 pdfList->prepared = layOut(*pdfList);
             },
             [pdfList] {
                 QString error;
                 if (!ReportOutput::writePdf(*pdfList->prepared, pdfList->folder.filePath("xsbb.pdf"), &error))
                     qFatal("%s", qPrintable(error));
             },
             {}}};
}

}
