#include "WorkbookSheet.h"

#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFileInfo>

namespace {

template <class Reader>
class SheetOf : public WorkbookSheet
{
public:
    Reader reader;
    QString cell(int row, int column) const override { return reader.cell(row, column); }
    int rowCount() const override { return reader.rowCount(); }
    int columnCount() const override { return reader.columnCount(); }
};

template <class Reader>
std::unique_ptr<WorkbookSheet> openWith(const QString &path, QString *error)
{
    auto sheet = std::make_unique<SheetOf<Reader>>();
    if (!sheet->reader.open(path, error))
        return nullptr;
    return sheet;
}

}

std::unique_ptr<WorkbookSheet> WorkbookSheet::open(const QString &path, QString *error)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return openWith<XlsReader>(path, error);
    return openWith<XlsxReader>(path, error);
}
