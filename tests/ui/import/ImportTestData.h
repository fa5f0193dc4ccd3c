#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

// Workbooks made by the tests: rows from row 1, column A first; a double or
// int is written as a number, a string as text, an empty string or an invalid
// value leaves the cell empty.
void writeWorkbook(const QString &path, const QList<QVariantList> &rows);

// The purchase template's titles, in its order.
QVariantList purchaseTitles();

// Every row of a table as texts (numbers in their shortest form), by id.
QList<QStringList> tableRows(const QString &sql);
int rowCount(const QString &table);
