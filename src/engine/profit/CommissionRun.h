#pragma once
#include "CommissionQuery.h"

#include <QString>

// One computation of the commission table (CommissionQuery's columns and
// figures). The period's sales are added up per operator in C++ into a
// temporary table of the connection, which the table's statement reads:
// over all time each sale is costed from the running totals per product, as
// the profit pages do; otherwise the period's sales are read once, then the
// purchases of the products they name, and the held sales costed. The
// repayments are read from their own small table. Where the rows hold values the passes leave to
// SQLite (text in a number column, a product the running totals lack), the
// statement is CommissionQuery::build's. The table lives as long as the run.
class CommissionRun
{
public:
    // Throws Sql::Error (nothing left behind).
    CommissionRun(CommissionQuery::Method method, double rate, const PeriodValues &period);
    ~CommissionRun();
    CommissionRun(const CommissionRun &) = delete;
    CommissionRun &operator=(const CommissionRun &) = delete;

    SqlCondition statement() const;
    // False when the rows held values left to SQLite: the statement is then
    // CommissionQuery::build's.
    bool summedInPasses() const { return m_fromTable; }

private:
    void computeAllTime();
    void computeInOnePass();
    void dropTable();

    CommissionQuery::Method m_method;
    double m_rate;
    PeriodValues m_period;
    QString m_table;
    bool m_fromTable = false;
};
