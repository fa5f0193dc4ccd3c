/*
 * Reads a workbook's first sheet whole into cells keyed by row and column. It refuses the sheet at
 * the first cell that cannot be given, or where the reading stopped early.
 */
#include "WorkbookSheet.h"

std::unique_ptr<WorkbookSheet> WorkbookSheet::open(const QString &path, QString *error)
{
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, error);
    if (!rows)
        return nullptr;
    auto sheet = std::make_unique<WorkbookSheet>();
    SheetRow row;
    while (rows->next(&row))
        for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it) {
            if (it->kind == SheetCell::Problem) {
                if (error)
                    *error = QStringLiteral("EXCEL第%1行%2列%3").arg(row.number).arg(columnLetters(it.key()), it->problem());
                return nullptr;
            }
            sheet->m_cells.insert(key(row.number, it.key()), *it);
            // m_rows and m_columns end as the largest row number and column holding a value, not
            // as counts.
            sheet->m_rows = std::max(sheet->m_rows, row.number);
            sheet->m_columns = std::max(sheet->m_columns, it.key());
        }
    if (const CellProblem *p = rows->problem()) {
        if (error)
            *error = QStringLiteral("EXCEL第%1行%2%3").arg(p->row).arg(p->column ? columnLetters(p->column) + QStringLiteral("列")
                                                                                 : QString(), p->reason);
        return nullptr;
    }
    return sheet;
}
