/*
 * Reads a statement's field names and every row's values into a MemoryTable at once, so callers
 * hold no open query.
 */
#include "MemoryTable.h"

#include "Sql.h"

#include <QSqlRecord>

MemoryTable MemoryTable::read(const SqlCondition &statement)
{
    Sql::Rows q = Sql::run(statement.sql, statement.binds);
    MemoryTable t;
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c)
        t.fields << record.fieldName(c);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        // Each row holds one value per field, in the record's column order.
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        t.rows << row;
    }
    return t;
}
