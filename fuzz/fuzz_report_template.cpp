// A template file's bytes, as a print loads them from the data folder, lays
// them out over a small sales list with its partner rows (F9 on a sales page)
// and the preview draws its pages (texts, lines, pictures, barcodes).
#include "FuzzSupport.h"
#include "ReportHost.h"
#include "ReportNames.h"
#include "ReportPainter.h"

#include <QImage>
#include <QPainter>

#include "FuzzData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(true);
    const QString name = ReportNames::salesDocument();
    FuzzSupport::writeFile(FuzzSupport::home() + QLatin1Char('/') + name, data, size);
    ReportHost host;
    host.setModes(PrintMode::None, PrintMode::Movements);
    host.bindDataSets(FuzzData::salesRows(), FuzzData::partnerRows());
    if (!host.loadTemplate(name))
        return 0;
    host.setObjectText(QStringLiteral("mcaption"), QStringLiteral("抬头"));
    const ReportPrepareResult result = host.prepare();
    if (!result.ok())
        return 0;
    // At a coarse scale: what is drawn matters here, not how finely.
    QImage image(300, 420, QImage::Format_RGB32);
    for (qsizetype i = 0; i < qMin<qsizetype>(result.report->pages.size(), 5); ++i) {
        QPainter painter(&image);
        ReportPainter::paintPage(painter, result.report->pages.at(i), 1.0);
    }
    return 0;
}
