#pragma once
#include "Amount.h"
#include "ByteKeyIndex.h"
#include "PersonProfitRun.h"
#include "SqliteNumber.h"

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

class SqliteStatement;

// A person's sums as the profit run costs the sales, exactly as amount_sum
// adds them.
struct PersonSums
{
    AmountSum quantity, amount, cost, profit;

    // A sale's cost (quantity × unit cost) and profit, in SQLite's arithmetic.
    void addSale(const SqliteNumber &quantity, const SqliteNumber &amount, const SqliteNumber &unitCost);
    void add(const PersonSums &part);
};

// Every person of a profit run's sales, in one numbering: the people each part
// of the sales names (numbered in the part's own order, read side by side) are
// taken over in the order of the parts, their sums added (exact sums of parts
// add up to the same totals).
class PeopleNumbering
{
public:
    class Part
    {
    public:
        // The person of the row (the person at column 0, 已付金额 and 欠款金额
        // at 7 and 8), whose debt columns are added as a list of the person's
        // sales adds them up (a null counts as 0).
        int of(const SqliteStatement &s);
        PersonSums &sums(int person) { return m_sums[size_t(person)]; }

    private:
        friend class PeopleNumbering;
        ByteKeyIndex m_index; // a null person is the empty key (a text's key holds its length)
        std::vector<QByteArray> m_keys;
        std::vector<QVariant> m_names; // as first read
        std::vector<AmountSum> m_paid, m_owed;
        std::vector<PersonSums> m_sums;
        QByteArray m_key;
    };

    void take(const Part &part);

    // The sums per person into the totals table (人, 数量, 金额, 成本, 利润),
    // in one transaction; and what the lists of their sales show in their
    // footers, by the person's key (PlainRow::personKey of the master row's
    // value). Two people whose texts read back alike (bytes that are no
    // UTF-8) get none: their lists then add their rows up themselves.
    QHash<QByteArray, PersonProfitRun::DetailSums> store(const QString &table) const;

private:
    struct Person
    {
        QVariant name;
        PersonSums sums;
        AmountSum paid, owed;
    };
    ByteKeyIndex m_index;
    std::vector<std::unique_ptr<Person>> m_people;
};
