#pragma once
#include "Amount.h"
#include "ByteKeyIndex.h"
#include "SqliteNumber.h"

#include <QByteArray>
#include <QString>
#include <vector>

class SqliteStatement;

// An operator's figures in the commission run, as amount_sum adds them: the
// sales (the profit at the unit cost in SQLite's arithmetic) and the paid
// amounts.
struct OperatorSums
{
    AmountSum quantity, amount, profit, paid;

    void addSale(const SqliteNumber &q, const SqliteNumber &a, const SqliteNumber &unitCost);
    void add(const OperatorSums &part);
};

// Every operator of the commission run's sales, numbered by the text folded
// as NOCASE compares (the statement reads a missing operator as ''), each
// part of the sales numbering its own (read side by side) and the parts taken
// over in order, their sums added. An operator written in several letter
// cases is named by its first spelling in byte order (SQLite's BINARY),
// whatever order the rows come in.
class OperatorNumbering
{
public:
    class Part
    {
    public:
        // The operator of the row (column 0), whose paid amount (column 7) is
        // added at once: it does not wait for a unit cost. Throws
        // PlainRow::NotPlain for a value that is no text.
        int of(const SqliteStatement &s);
        OperatorSums &sums(int person) { return m_sums[size_t(person)]; }

    private:
        friend class OperatorNumbering;
        ByteKeyIndex m_index;
        std::vector<QByteArray> m_keys;
        std::vector<QByteArray> m_names;
        std::vector<OperatorSums> m_sums;
        QByteArray m_key;
    };

    void take(const Part &part);
    // One row per operator into table (人, 数量, 金额, 已付, 利润), in one
    // transaction; a sum of no values is null.
    void store(const QString &table) const;

private:
    ByteKeyIndex m_index;
    std::vector<QByteArray> m_names;
    std::vector<OperatorSums> m_sums;
};
