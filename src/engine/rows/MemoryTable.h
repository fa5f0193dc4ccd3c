#pragma once
#include "SqlCondition.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// Every row of a statement, read at once into memory: the profit pages' lists
// (sorted and linked master to detail without going back to the file) and the
// import's sample workbook.
struct MemoryTable
{
    QStringList fields;
    QList<QVariantList> rows;

    // Throws Sql::Error.
    static MemoryTable read(const SqlCondition &statement);
};
