#pragma once
#include <QString>
#include <QStringList>

// The item lists of the stock query panel beyond the product lists, which
// come from ProductLists (the purchases, yprk).
namespace StockPanelLists {

// Class, name and spec of the first purchased product with this code; false
// when none has it.
struct Product
{
    QString productClass;
    QString name;
    QString spec;
};
bool productOfCode(const QString &code, Product *product);

// Customers of the partner table and every customer name used in a sale.
QStringList customers();
// The super user, then every user's name.
QStringList sellers();

}
