/*
 * Builds a one-row SELECT over the template's table, aliasing each column to its workbook title so
 * the result reads under those titles.
 */
#include "ImportSample.h"

namespace ImportSample {

MemoryTable read(const ImportTemplate &tmpl)
{
    QStringList columns;
    for (const ImportField &f : tmpl.fields)
        columns << QStringLiteral("%1 AS \"%2\"").arg(f.column, f.title);
    SqlCondition statement;
    statement.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + tmpl.table;
    // Partners are filtered by kind code. Otherwise a quantity field selects negative rows in
    // return mode and other rows outside it. A template with neither can return any row.
    if (tmpl.partnerKind) {
        statement.sql += QStringLiteral(" WHERE Peotype = ?");
        statement.binds = {PartnerNames::kindCode(*tmpl.partnerKind)};
    } else if (const int quantity = tmpl.indexOf(ImportRole::Quantity); quantity >= 0) {
        statement.sql += QStringLiteral(" WHERE ") + tmpl.fields.at(quantity).column
            + (tmpl.returnMode ? QStringLiteral(" < 0") : QStringLiteral(" >= 0"));
    }
    statement.sql += QStringLiteral(" LIMIT 1");
    return MemoryTable::read(statement);
}

}
