#pragma once
#include <QDate>
#include <QList>
#include <QString>

// Writing the purchase page's rows of yprk. Each command is one transaction: the
// movement row and a supplier added on the fly are stored together or not at all.
namespace PurchaseRecords {

struct Row {
    QString productClass, productName, productSpec, productCode;
    double price = 0;
    double quantity = 0; // signed as stored: negative for a return
    double total = 0;    // signed as stored
    double paid = 0;
    double owed = 0;
    QString supplier;
    QString operatorName;
    QDate date;
    QString memo;
};

// Adds the row (and the supplier to KhGHS when the kind has no such name);
// the new row's id. Throws Sql::Error, nothing stored then.
qint64 add(const Row &row);
// Changes the row with that id; false when no such row. Throws Sql::Error.
bool update(qint64 id, const Row &row);
// Deletes the rows; the number deleted. Throws Sql::Error.
int remove(const QList<qint64> &ids);

// The stored row, for a stock test on edit.
bool read(qint64 id, Row *row);

// Who else uses a product code: the first row's class and name (ordered by
// id) and the number of rows, leaving out excludeId (0: none).
struct CodeUse {
    int rows = 0;
    QString productClass;
    QString productName;
};
CodeUse codeUse(const QString &code, qint64 excludeId = 0);

// Whether any supplier still has a non-zero debt (the repayment launcher's test).
bool anySupplierOwed();

}
