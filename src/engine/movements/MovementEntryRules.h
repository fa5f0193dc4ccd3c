#pragma once
#include "Amount.h"
#include "MovementListQuery.h"

#include <QDate>
#include <QString>

// The checks of the purchase and sales pages' add and edit commands, in their
// order, each with its own message. Pure except for the purchase page's
// product code test, which reads yprk.
namespace MovementEntryRules {

struct Entry {
    QString productClass, productName, productSpec, productCode;
    QString price, quantity, total, paid;
    QString owedLabel; // the computed owed amount shown on the page
    QDate date;        // the date box's reading: invalid when its text is no date
    QString dateText;  // the date box's text, for the message
    QString partner, operatorName, memo;
};

struct Context {
    Side side = Side::Purchases;
    bool returnMode = false;
    bool noNegativeStock = false;
    QString stockText;            // the stock shown for the product; empty: none shown
    bool lockOperator = false;    // operatorFixed
    QString currentUserName;
    qint64 editedId = 0;          // edit: the row being changed
    double editedOldQuantity = 0; // edit: its stored quantity (absolute)
};

enum class Focus { None, Code, Paid, Price, Quantity, Date };

struct Verdict {
    bool ok = false;
    QString message;
    bool plainDialog = false; // the purchase code messages use the plain dialog
    Focus focus = Focus::None;
    bool clearCode = false;
    // Values to store when ok: positive as typed on the page, each exactly what
    // its REAL column holds.
    double price = 0, quantity = 0, total = 0, paid = 0, owed = 0;
    QString totalText, paidText; // the boxes after the empty-box rules
};

Verdict checkAdd(const Entry &entry, const Context &context);
Verdict checkEdit(const Entry &entry, const Context &context);

// Price x quantity as the total box shows it (shortest general text of the
// exact product).
QString productText(const Amount &price, const Amount &quantity);
// The same from the two boxes' texts; false while either is empty or no number.
bool productOfTexts(const QString &price, const QString &quantity, QString *text);

// The owed amount of an entry page: total and paid each rounded to
// ten-thousandths (ties to even), then subtracted; zero when not positive.
Amount owedAmount(const Amount &total, const Amount &paid);
// The owed label from the total and paid boxes; false while either is empty or
// no number (the label then stays as it was).
bool owedOfTexts(const QString &total, const QString &paid, QString *text);

}
