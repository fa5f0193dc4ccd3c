#pragma once
#include "Amount.h"
#include "PersonProfitQuery.h"

#include <QByteArray>
#include <QHash>

// One run of a profit page: the unit costs of the request worked out once
// into a temporary table of the connection, which the detail and print
// statements join; the sums per person added up in one pass over the sales
// (each costed through a hash of that table, in SQLite's arithmetic and the
// exact amount_sum addition) into a second temporary table, which the master
// statement reads. The tables live as long as the run: release the grids that
// read through them before the run goes.
class PersonProfitRun
{
public:
    // Throws Sql::Error (nothing left behind).
    explicit PersonProfitRun(const PersonProfitQuery::Request &request);
    ~PersonProfitRun();
    PersonProfitRun(const PersonProfitRun &) = delete;
    PersonProfitRun &operator=(const PersonProfitRun &) = delete;

    const PersonProfitQuery::Request &request() const { return m_request; }
    QString costTable() const { return m_table; }

    SqlCondition master() const;
    SqlCondition detail() const;
    SqlCondition detailOf(const QVariant &person) const;
    // The ids of detailOf(person)'s rows in its order, and those rows for a
    // list that reads them a page at a time by their ids.
    SqlCondition detailKeysOf(const QVariant &person) const;
    SqlCondition detailRowsOf(const QVariant &person) const;
    // The sums the footers of detailOf(person) show (出货数量, 出货合计, 销售成本,
    // 利润, 已付金额, 欠款金额), added up as a list of those rows adds them,
    // when the run has them (the one-pass run); otherwise empty.
    QHash<QString, Amount> detailSums(const QVariant &person) const;

    struct DetailSums
    {
        Amount quantity, amount, cost, profit, paid, owed;
    };

private:
    // The unit costs and the sums per person worked out in C++ over one pass
    // of each table.
    void computeInOnePass();
    // Over all time for everyone (product boxes or not): the unit costs from
    // the running totals per product, and the sales costed as they are read.
    void computeAllTime();
    // When the rows hold values the passes leave to SQLite: the unit costs by
    // UnitCostQuery's statement, then the sums.
    void fillTotals();
    void dropTables();

    PersonProfitQuery::Request m_request;
    QHash<QByteArray, DetailSums> m_detailSums; // by the person's folded key
    QString m_table;
    QString m_totals;
};
