// A workbook's bytes, read as the import reads them: the first sheet's rows
// one by one until the end or the first cell that cannot be given.
// Built twice, with KAVANTO_FUZZ_SUFFIX "xlsx" and "xls".
#include "FuzzSupport.h"
#include "SheetRows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(false);
    const QString path = FuzzSupport::home() + QStringLiteral("/导入." KAVANTO_FUZZ_SUFFIX);
    FuzzSupport::writeFile(path, data, size);
    QString error;
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
    if (!rows)
        return 0;
    SheetRow row;
    int count = 0;
    while (rows->next(&row))
        ++count;
    if (rows->problem())
        (void)rows->problem()->reason.size();
    return count < 0;
}
