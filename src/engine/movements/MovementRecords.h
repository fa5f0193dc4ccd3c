#pragma once
#include "MovementListQuery.h"

#include <QDate>
#include <QList>
#include <QString>

// Writing the entry pages' rows: purchases in yprk, sales in ypck. Each command
// is one transaction: the movement row and a partner added on the fly are
// stored together or not at all.
namespace MovementRecords {

struct Row {
    QString productClass, productName, productSpec, productCode;
    double price = 0;
    double quantity = 0; // signed as stored: negative for a return
    double total = 0;    // signed as stored
    double paid = 0;
    double owed = 0;
    QString partner;     // supplier (purchases) or customer (sales)
    QString operatorName;
    QDate date;
    QString memo;
};

// Adds the row (and the partner to KhGHS when its kind has no such name); the
// new row's id. Throws Sql::Error, nothing stored then.
qint64 add(Side side, const Row &row);
// Changes the row with that id; false when no such row. Throws Sql::Error.
bool update(Side side, qint64 id, const Row &row);
// Deletes the rows; the number deleted. Throws Sql::Error.
int remove(Side side, const QList<qint64> &ids);
// The stored row.
bool read(Side side, qint64 id, Row *row);

// Who uses a product code in the purchases: the first row's class and name
// (ordered by id) and the number of rows, leaving out excludeId (0: none).
struct CodeUse {
    int rows = 0;
    QString productClass;
    QString productName;
};
CodeUse codeUse(const QString &code, qint64 excludeId = 0);
}
