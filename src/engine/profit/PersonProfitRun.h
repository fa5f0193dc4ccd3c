#pragma once
#include "PersonProfitQuery.h"

// One run of a profit page: the unit costs of the request worked out once
// into a temporary table of the connection, which the run's master, detail
// and print statements join. The table lives as long as the run: release the
// grids that read through it before the run goes.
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

private:
    PersonProfitQuery::Request m_request;
    QString m_table;
};
