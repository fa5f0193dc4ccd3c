/*
 * Numbers products by their folded four-column key. Each Part numbers the products of one slice of
 * rows as it reads them. take merges the parts into one numbering in call order, moving a new
 * product's sums over and adding a repeated product's sums into the first. Unit costs are then
 * worked out only for products marked sold, and stored in one transaction.
 */
#include "ProductNumbering.h"

#include "SqliteStatement.h"
#include "PlainRow.h"
#include "Sql.h"

ProductCostSums &ProductNumbering::Part::of(const SqliteStatement &s, int first)
{
    if (!PlainRow::productKey(m_key, s, first))
        throw PlainRow::NotPlain{};
    bool added = false;
    const int at = m_index.indexOf(m_key, &added);
    // Only the first row of a key fixes its stored spelling; later rows in other letter case find
    // the same number and leave it.
    if (added) {
        auto p = std::make_unique<ProductCostSums>();
        for (int c = 0; c < 4; ++c)
            p->keys[c] = QString::fromUtf8(s.utf8(first + c));
        m_sums.push_back(std::move(p));
        m_keys.push_back(m_key);
    }
    m_last = at;
    return *m_sums[size_t(at)];
}

std::vector<int> ProductNumbering::take(Part &part)
{
    std::vector<int> map(part.m_sums.size());
    for (size_t i = 0; i < part.m_sums.size(); ++i) {
        bool added = false;
        // map[i] is the part's number i in this numbering, which callers use to translate the
        // values of Part::last().
        map[i] = m_index.indexOf(part.m_keys[i], &added);
        if (added)
            m_sums.push_back(std::move(part.m_sums[i]));
        else
            m_sums[size_t(map[i])]->add(*part.m_sums[i]);
    }
    return map;
}

std::vector<SqliteNumber> ProductNumbering::unitCosts(bool roundAllQuantity)
{
    std::vector<SqliteNumber> costs(m_sums.size());
    for (size_t i = 0; i < m_sums.size(); ++i) {
        ProductCostSums &p = *m_sums[i];
        // An unsold product keeps a Null cost in the result, so positions still match the
        // numbering.
        if (!p.sold)
            continue; // no sale of the run joins it
        p.computeUnitCost(roundAllQuantity);
        costs[i] = p.unitCost;
    }
    return costs;
}

std::vector<SqliteNumber> ProductNumbering::storeUnitCosts(const QString &table)
{
    const std::vector<SqliteNumber> costs = unitCosts(true);
    Sql::Transaction transaction;
    {
        SqliteStatement insert(Sql::connection(), QStringLiteral("INSERT INTO %1 VALUES(?, ?, ?, ?, ?)").arg(table));
        for (size_t i = 0; i < m_sums.size(); ++i) {
            const ProductCostSums &p = *m_sums[i];
            // Only sold products get a row, so the table holds one row per product sold.
            if (p.sold)
                insert.runWith({p.keys[0], p.keys[1], p.keys[2], p.keys[3], costs[i].toVariant()});
        }
    }
    transaction.commit();
    return costs;
}
