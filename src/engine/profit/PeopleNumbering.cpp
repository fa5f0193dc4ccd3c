/*
 * Numbers the people of a profit run's sales and adds their figures per person. Part::of folds
 * column 0 into a key, keeps the first-read name and adds the two debt columns as each row comes;
 * the caller adds costed sales through sums(). take() merges the parts in order into m_people, and
 * store() writes the totals table and returns the footer sums keyed by personKey.
 */
#include "PeopleNumbering.h"

#include "SqliteStatement.h"
#include "PlainRow.h"
#include "Sql.h"

#include <QSet>

namespace {

QVariant result(const AmountSum &sum)
{
    return sum.isEmpty() ? QVariant() : QVariant(sum.toDouble());
}

}

void PersonSums::addSale(const SqliteNumber &q, const SqliteNumber &a, const SqliteNumber &unitCost)
{
    const SqliteNumber c = q.times(unitCost);
    q.addTo(quantity);
    a.addTo(amount);
    c.addTo(cost);
    a.minus(c).addTo(profit);
}

void PersonSums::add(const PersonSums &part)
{
    quantity.add(part.quantity);
    amount.add(part.amount);
    cost.add(part.cost);
    profit.add(part.profit);
}

int PeopleNumbering::Part::of(const SqliteStatement &s)
{
    m_key.resize(0);
    // When column 0 is no text, named is false and the key stays empty, so every null person
    // shares one number and is named by a null QVariant.
    const bool named = PlainRow::appendFolded(m_key, s, 0);
    bool added = false;
    const int at = m_index.indexOf(m_key, &added);
    if (added) {
        m_keys.push_back(m_key);
        m_names.push_back(named ? QVariant(QString::fromUtf8(s.utf8(0))) : QVariant());
        m_paid.emplace_back();
        m_owed.emplace_back();
        m_sums.emplace_back();
    }
    // These columns need no unit cost, so they are added as the row is read rather than through
    // addSale.
    m_paid[size_t(at)].add(s.number(7));
    m_owed[size_t(at)].add(s.number(8));
    return at;
}

void PeopleNumbering::take(const Part &part)
{
    for (size_t i = 0; i < part.m_keys.size(); ++i) {
        bool added = false;
        const size_t at = size_t(m_index.indexOf(part.m_keys[i], &added));
        if (added) {
            m_people.push_back(std::make_unique<Person>());
            m_people.back()->name = part.m_names[i];
        }
        Person &p = *m_people[at];
        // The name stays the one from the first part that read the person; every sum is added
        // across parts.
        p.sums.add(part.m_sums[i]);
        p.paid.add(part.m_paid[i]);
        p.owed.add(part.m_owed[i]);
    }
}

QHash<QByteArray, PersonProfitRun::DetailSums> PeopleNumbering::store(const QString &table) const
{
    {
        // The transaction is committed and the statement finalized before the hash is built.
        Sql::Transaction transaction;
        SqliteStatement insert(
            Sql::connection(),
            QStringLiteral("INSERT INTO %1(人, 数量, 金额, 成本, 利润) VALUES(?, ?, ?, ?, ?)").arg(table));
        for (const auto &p : m_people)
            insert.runWith({p->name, result(p->sums.quantity), result(p->sums.amount), result(p->sums.cost),
                            result(p->sums.profit)});
        transaction.commit();
    }
    QHash<QByteArray, PersonProfitRun::DetailSums> sums;
    QSet<QByteArray> alike;
    for (const auto &p : m_people) {
        PersonProfitRun::DetailSums d;
        d.quantity = p->sums.quantity.total();
        d.amount = p->sums.amount.total();
        d.cost = p->sums.cost.total();
        d.profit = p->sums.profit.total();
        d.paid = p->paid.total();
        d.owed = p->owed.total();
        // Distinct folded keys can give one personKey. The first such key is marked in alike, and
        // all marked keys are removed after the loop. Three people of whom two collide leave a
        // hash of one entry.
        const QByteArray key = PlainRow::personKey(p->name);
        if (sums.contains(key))
            alike.insert(key);
        sums.insert(key, d);
    }
    for (const QByteArray &key : alike)
        sums.remove(key);
    return sums;
}
