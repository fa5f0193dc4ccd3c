#pragma once
#include <QString>
#include <memory>

// The first worksheet of a workbook, whatever its file format: cell texts by
// row and column, counting from 1. rowCount and columnCount are the last row
// and column that hold a value.
class WorkbookSheet
{
public:
    virtual ~WorkbookSheet() = default;
    virtual QString cell(int row, int column) const = 0;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;

    // Opens the first worksheet of an .xlsx or .xls file (chosen by the
    // file's suffix); nullptr, with the reason, when it cannot be read.
    static std::unique_ptr<WorkbookSheet> open(const QString &path, QString *error = nullptr);
};
