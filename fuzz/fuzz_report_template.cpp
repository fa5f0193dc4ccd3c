// A template file's bytes, as a print loads them from the data folder and lays
// them out over a small sales list with its partner rows (F9 on a sales page).
#include "FuzzSupport.h"
#include "ReportHost.h"
#include "ReportNames.h"

#include "FuzzData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(true);
    const QString name = ReportNames::salesDocument();
    FuzzSupport::writeFile(FuzzSupport::home() + QLatin1Char('/') + name, data, size);
    ReportHost host;
    host.setModes(0, 1);
    host.bindDataSets(FuzzData::salesRows(), FuzzData::partnerRows());
    if (!host.loadTemplate(name))
        return 0;
    host.setObjectText(QStringLiteral("mcaption"), QStringLiteral("抬头"));
    const ReportPrepareResult result = host.prepare();
    (void)result;
    return 0;
}
