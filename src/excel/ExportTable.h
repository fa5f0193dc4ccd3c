#pragma once
#include <QList>
#include <QString>

class GridDataSource;

// One column of an exported list: the field it shows and its title ("band|title"
// is one heading cell of two lines, as the list shows it).
struct ExportColumn
{
    QString field;
    QString title;
};

// A list as the export writes it, without the window that shows it: the columns
// in the order shown and the rows in their current order. The field names decide
// how values are written (dates, codes kept as text).
struct ExportTable
{
    QList<ExportColumn> columns;
    const GridDataSource *rows = nullptr;
};
