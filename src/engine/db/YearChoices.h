#pragma once
#include <QString>
#include <QStringList>

// The years offered by the month and year kinds of the period choice: the
// distinct years of a table's date column, ascending. Rows without a date give
// no year.
namespace YearChoices {

enum class Source {
    BothTables, // purchases and sales
    Sales,      // ypck.出库日期
    Purchases,  // yprk.入库日期
    Repayments  // hkjl.dateDateEdit
};

QString statement(Source source);
// Runs the statement on the shared connection; throws Sql::Error.
QStringList years(Source source);

}
