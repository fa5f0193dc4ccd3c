#include "PersonProfitRun.h"

#include "Sql.h"

namespace {
int g_runs = 0;
}

PersonProfitRun::PersonProfitRun(const PersonProfitQuery::Request &request)
    : m_request(request)
    , m_table(QStringLiteral("temp.profit_unit_cost_%1").arg(++g_runs))
{
    // Keys without a type (values kept as computed) and with the collation of
    // the movement columns, so the join and its index compare as before.
    Sql::exec(QStringLiteral("CREATE TEMP TABLE %1(商品大类 COLLATE NOCASE, 商品名称 COLLATE NOCASE,"
                             " 商品规格 COLLATE NOCASE, 商品编码 COLLATE NOCASE, 单件成本)")
                  .arg(m_table));
    try {
        const SqlCondition costs = PersonProfitQuery::unitCosts(request);
        Sql::exec(QStringLiteral("INSERT INTO %1 ").arg(m_table) + costs.sql, costs.binds);
        Sql::exec(QStringLiteral("CREATE INDEX %1_keys ON %2(商品大类, 商品名称, 商品规格, 商品编码)")
                      .arg(m_table, m_table.mid(5)));
    } catch (...) {
        Sql::exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
        throw;
    }
}

PersonProfitRun::~PersonProfitRun()
{
    try {
        Sql::exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    } catch (const Sql::Error &) {
        // The connection is gone or read-only: the table goes with it.
    }
}

SqlCondition PersonProfitRun::master() const
{
    return PersonProfitQuery::master(m_request, m_table);
}

SqlCondition PersonProfitRun::detail() const
{
    return PersonProfitQuery::detail(m_request, m_table);
}

SqlCondition PersonProfitRun::detailOf(const QVariant &person) const
{
    return PersonProfitQuery::detailOf(m_request, m_table, person);
}
