#pragma once
#include "ByteKeyIndex.h"
#include "ProductCostSums.h"

#include <QByteArray>
#include <memory>
#include <vector>

class SqliteStatement;

// Every product a profit run costs, in one numbering: the products each part
// of a table's rows names (numbered in the part's own order, read side by
// side) are taken over in the order of the parts, so a key's spelling is the
// first in row order.
class ProductNumbering
{
public:
    // The products one part of a table's rows names, each with what the
    // part adds up for it.
    class Part
    {
    public:
        // The product of the row's four key columns from `first`; throws
        // PlainRow::NotPlain for a null key.
        ProductCostSums &of(const SqliteStatement &s, int first);
        // The number of the product of() gave last.
        int last() const { return m_last; }

    private:
        friend class ProductNumbering;
        ByteKeyIndex m_index;
        std::vector<QByteArray> m_keys; // folded, as the index holds them
        std::vector<std::unique_ptr<ProductCostSums>> m_sums;
        QByteArray m_key;
        int m_last = -1;
    };

    // Adds the part's products (their sums move here); the part's numbers
    // mapped onto this numbering.
    std::vector<int> take(Part &part);
    // The product of a folded key, or -1; reads only, for threads side by side.
    int find(const QByteArray &key) const { return m_index.find(key); }
    size_t size() const { return m_sums.size(); }
    ProductCostSums &at(size_t product) { return *m_sums[product]; }

    // The unit cost of every product sold (at the profit pages' rounding)
    // into the cost table (one transaction), and all of them side by side for
    // the loops that cost each sale.
    std::vector<SqliteNumber> storeUnitCosts(const QString &table);
    // The same without a table; the sum of all purchases rounded to 4 places
    // when roundAllQuantity (the profit pages), else as added (commission).
    std::vector<SqliteNumber> unitCosts(bool roundAllQuantity);

private:
    ByteKeyIndex m_index;
    std::vector<std::unique_ptr<ProductCostSums>> m_sums;
};
