#pragma once
#include <QString>

// Writes a database for benchmarks through the program's own schema code.
namespace Generator {
struct Sizes {
    int sales = 0;
    int purchases = 0;
    int products = 0;
};
// The code of the n-th product (0-based): "C" and six digits, one per product.
QString productCode(int product);
// Creates (or replaces) dbOffice.db in the folder; false with a message on stderr.
bool generate(const QString &home, const Sizes &sizes);
}
