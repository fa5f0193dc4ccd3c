#pragma once
#include <QString>

// The stock of one product, found by code and spec: purchases minus sales over
// the four product key columns (a missing side counts 0), rounded to three
// decimals. Never stored, always computed.
namespace StockQuery {

// How the purchase sum is taken before the subtraction: the code box sums it
// rounded to four places, the 规格 box unrounded.
enum class PurchaseSum { Plain, Rounded4 };

struct Result {
    bool found = false; // false: the product has no movement row
    double stock = 0;
    QString text;       // the 库存数 text; empty when not found
};

// When several products share code and spec (another class or name), the
// first by class, then name, is taken. Throws Sql::Error.
Result run(const QString &code, const QString &spec, PurchaseSum sum = PurchaseSum::Plain);

// The label text "库存数:   " + stock, empty when not found.
QString labelText(const Result &result);

}
