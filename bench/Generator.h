#pragma once
#include <QString>

// Writes a database for benchmarks through the program's own schema code.
namespace Generator {
struct Sizes {
    int sales = 0;
    int purchases = 0;
    int products = 0;
};
// Creates (or replaces) dbOffice.db in the folder; false with a message on stderr.
bool generate(const QString &home, const Sizes &sizes);
}
