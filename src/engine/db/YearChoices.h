#pragma once
#include <QString>
#include <QStringList>

// The years offered by the month and year kinds of the period choice: the
// distinct years (by the SQL year()) of a table's date column, ascending. Rows
// without a date, or with a text year() cannot read, give no year.
namespace YearChoices {

enum class Source {
    BothTables, // purchases and sales
    Sales,      // ypck.出库日期
    Purchases,  // yprk.入库日期
    Repayments  // hkjl.dateDateEdit
};

// Walks the column's date index rather than reading every row (see the .cpp);
// throws Sql::Error.
QStringList years(Source source);

}
