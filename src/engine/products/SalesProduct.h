#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What the sales page learns from a product code: the product is known once a
// purchase row holds the code.
namespace SalesProduct {

struct Product {
    QString productClass;  // of the first group
    QString productName;
    QStringList specs;     // every spec stored under the code
};

// The class and name of the first (class, name, spec) group of purchases under
// the code (ordered, so the same data always gives the same answer); nullopt
// when no purchase row holds the code.
std::optional<Product> byCode(const QString &code);

// The latest selling price of (code, spec), returns never counted; latest by
// date, then by entry order.
std::optional<double> lastPriceForCustomer(const QString &code, const QString &spec, const QString &customer);
std::optional<double> lastPriceWithoutCustomer(const QString &code, const QString &spec);
std::optional<double> lastPriceFromAnyone(const QString &code, const QString &spec);

// A customer's debt: the total, the part owed by sales (rows above 0) and the
// part offset by returns (rows below 0), each rounded to four places.
struct Debt {
    double total = 0;
    double bySales = 0;
    double byReturns = 0;
};
Debt customerDebt(const QString &customer);
// The debt label's text: empty when the total is not above 0.
QString debtText(const Debt &debt);

}
