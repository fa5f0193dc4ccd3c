/*
 * Numbers the operators of the commission run's sales and adds up their figures. Part::of folds
 * column 0 into a key, numbers it in the part's own index, keeps the byte-smallest spelling and
 * adds the paid amount at once. The caller adds sales through sums() with the part's number.
 * take() merges each part's keys into the run-wide index in the order the parts come, adding their
 * sums, and store() writes one row per run-wide number.
 */
#include "OperatorNumbering.h"

#include "SqliteStatement.h"
#include "PlainRow.h"
#include "Sql.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps in `name` the smaller of it and `text`, byte by byte.
void keepSmaller(QByteArray &name, QByteArrayView text)
{
    // Only the shared prefix is compared; with equal prefixes the shorter text is smaller, so "ab"
    // replaces "abc". When either side is empty, common is 0 and memcmp is skipped, so an empty
    // text replaces a non-empty name but never the other way round.
    const size_t common = size_t(std::min(name.size(), text.size()));
    const int order = common == 0 ? 0 : std::memcmp(text.data(), name.constData(), common);
    if (order < 0 || (order == 0 && text.size() < name.size()))
        name = text.toByteArray();
}

QVariant result(const AmountSum &sum)
{
    // An empty sum gives null, so an operator with paid amounts but no costed sales stores NULL,
    // not 0, in 数量, 金额 and 利润.
    return sum.isEmpty() ? QVariant() : QVariant(sum.toDouble());
}

}

void OperatorSums::addSale(const SqliteNumber &q, const SqliteNumber &a, const SqliteNumber &unitCost)
{
    q.addTo(quantity);
    a.addTo(amount);
    a.minus(q.times(unitCost)).addTo(profit);
}

void OperatorSums::add(const OperatorSums &part)
{
    quantity.add(part.quantity);
    amount.add(part.amount);
    profit.add(part.profit);
    paid.add(part.paid);
}

int OperatorNumbering::Part::of(const SqliteStatement &s)
{
    // m_key is reused from row to row and must be cleared before the folded text is appended.
    m_key.resize(0);
    if (!PlainRow::appendFolded(m_key, s, 0))
        throw PlainRow::NotPlain{};
    bool added = false;
    // A new key grows m_keys, m_names and m_sums together, so one number indexes all three.
    const int at = m_index.indexOf(m_key, &added);
    const QByteArrayView text = s.utf8(0);
    if (added) {
        m_keys.push_back(m_key);
        m_names.emplace_back(text.toByteArray());
        m_sums.emplace_back();
    } else {
        keepSmaller(m_names[size_t(at)], text);
    }
    PlainRow::number(s, 7).addTo(m_sums[size_t(at)].paid);
    return at;
}

void OperatorNumbering::take(const Part &part)
{
    for (size_t i = 0; i < part.m_keys.size(); ++i) {
        bool added = false;
        // The part's number i can differ from the run-wide number at, so the part's sums are added
        // under at.
        const size_t at = size_t(m_index.indexOf(part.m_keys[i], &added));
        if (added) {
            m_names.push_back(part.m_names[i]);
            m_sums.emplace_back();
        } else {
            keepSmaller(m_names[at], part.m_names[i]);
        }
        m_sums[at].add(part.m_sums[i]);
    }
}

void OperatorNumbering::store(const QString &table) const
{
    // The statement lives in the inner scope so that it is finalized before the commit.
    Sql::Transaction transaction;
    {
        SqliteStatement insert(
            Sql::connection(),
            QStringLiteral("INSERT INTO %1(人, 数量, 金额, 已付, 利润) VALUES(?, ?, ?, ?, ?)").arg(table));
        for (size_t i = 0; i < m_sums.size(); ++i) {
            const OperatorSums &o = m_sums[i];
            insert.runWith({QString::fromUtf8(m_names[i]), result(o.quantity), result(o.amount), result(o.paid),
                            result(o.profit)});
        }
    }
    transaction.commit();
}
