// A report text ("合计：[Sum(…)]") compiled and worked out over a small sales
// list: once on every row of the list, once in the summary under it.
#include "FuzzSupport.h"
#include "ReportLayout.h"
#include "ReportNames.h"
#include "ReportTemplate.h"

#include "FuzzData.h"

namespace {

// Builds a text object, 150 wide and 5 high, that holds the input text as its whole content, so
// the same bytes are compiled as a report text in both bands.
ReportObject textObject(const QString &name, const QString &text)
{
    ReportObject o;
    o.type = ReportObjectType::Text;
    o.name = name;
    o.text = text;
    o.width = 150;
    o.height = 5;
    return o;
}

// A band of the given kind under that kind's default name, 6 high, carrying the objects given.
ReportBand band(ReportBandKind kind, const QList<ReportObject> &objects)
{
    ReportBand b;
    b.kind = kind;
    b.name = ReportBandKinds::defaultName(kind);
    b.height = 6;
    b.objects = objects;
    return b;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(true);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportPage page;
    page.paperName = QStringLiteral("Custom");
    page.paperWidth = 210;
    page.paperHeight = 100;
    page.bands = {band(ReportBandKind::MasterData, {textObject(QStringLiteral("row"), text)}),
                  band(ReportBandKind::ReportSummary, {textObject(QStringLiteral("sum"), text)})};
    // Only the master band is bound to dataSet1, so it repeats for each sales row; the summary
    // band stays unbound.
    page.bands[0].dataSet = ReportNames::dataSet1();
    ReportTemplate report;
    report.pages << page;
    // The map pairs dataSet1 with the sales rows. The result is left unread, so invalid text only
    // has to pass through preparation.
    const ReportPrepareResult result =
        ReportLayout::prepare(report, {{ReportNames::dataSet1(), FuzzData::salesRows()}});
    (void)result;
    return 0;
}
