#include "PageBenchmarks.h"

#include "BenchSupport.h"
#include "CommissionRun.h"
#include "DatabaseConnection.h"
#include "FinalProfitQuery.h"
#include "Grid.h"
#include "GridMemorySource.h"
#include "Sql.h"
#include "SalesStatsQuery.h"
#include "YearChoices.h"

#include <QDate>
#include <cmath>
#include <memory>

namespace Benchmarks {

namespace {

PeriodValues thisMonth()
{
    const QDate today = QDate::currentDate();
    PeriodValues v;
    v.kind = PeriodKind::Month;
    v.monthOrYear = QString::number(today.month());
    v.yearOfMonth = QString::number(today.year());
    return v;
}

// A statement shown in a grid as the page shows it: the rows and the first
// screen of cells. Stops the run when the list has fewer rows than expected.
Benchmark gridPage(const QString &name, std::function<SqlCondition()> statement, int minimumRows)
{
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
            },
            [grid, statement, minimumRows, name] {
                const SqlCondition s = statement();
                (*grid)->setQuery(s.sql, s.binds, QString());
                if ((*grid)->rowCount() < minimumRows)
                    qFatal("%s: %d rows, expected at least %d", qPrintable(name), (*grid)->rowCount(), minimumRows);
                for (int row = 0; row < std::min(40, (*grid)->rowCount()); ++row)
                    (*grid)->rowValues(row);
            },
            [grid] {
                grid->reset();
                closeDatabase();
            }};
}

// The commission table as its window computes it: every operator of the
// period's sales and repayments listed, their sales adding up to the period's.
Benchmark commission(const QString &name, const PeriodValues &period)
{
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    auto expected = std::make_shared<QVariantList>();
    return {name,
            [grid, expected, period] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
                const SqlCondition sales = PeriodCondition(period, QStringLiteral("出库日期"));
                const SqlCondition repayments = PeriodCondition(period, QStringLiteral("HKRQ"));
                SqlCondition people{QStringLiteral("SELECT count(*) FROM (SELECT coalesce(出库人, '') COLLATE NOCASE AS p"
                                                   " FROM ypck WHERE 1=1"),
                                    {}};
                people += sales;
                people += QStringLiteral(" UNION SELECT coalesce(JSR, '') COLLATE NOCASE FROM hkjl WHERE 1=1");
                people += repayments;
                people += QStringLiteral(")");
                SqlCondition total{QStringLiteral("SELECT round(amount_sum(合计), 2) FROM ypck WHERE 1=1"), {}};
                total += sales;
                *expected = {Sql::scalar(people.sql, people.binds), Sql::scalar(total.sql, total.binds)};
            },
            [grid, period] {
                const CommissionRun run(CommissionQuery::Method::Profit, 0.05, period);
                (*grid)->setSource(GridMemorySource::read(run.statement()));
                for (int row = 0; row < std::min(40, (*grid)->rowCount()); ++row)
                    (*grid)->rowValues(row);
            },
            [grid, expected, name] {
                const DataGrid &g = **grid;
                double amount = 0;
                for (int row = 0; row < g.rowCount(); ++row)
                    amount += g.value(row, QStringLiteral("销售金额合计")).toDouble();
                if (g.rowCount() != expected->value(0).toInt()
                    || std::abs(amount - expected->value(1).toDouble()) > 0.01 * std::max(1, g.rowCount()))
                    qFatal("%s: %d employees, %.2f sold; the rows say %d, %.2f", qPrintable(name), g.rowCount(), amount,
                           expected->value(0).toInt(), expected->value(1).toDouble());
                grid->reset();
                closeDatabase();
            }};
}

PeriodValues lastYear()
{
    PeriodValues v;
    v.kind = PeriodKind::Year;
    v.monthOrYear = QString::number(QDate::currentDate().year() - 1);
    return v;
}

// The years of purchases and sales, as the stock page's period choice lists them.
Benchmark yearList()
{
    return {QStringLiteral("year-list"), [] { openDatabase(); },
            [] {
                if (YearChoices::years(YearChoices::Source::BothTables).size() < 2)
                    qFatal("year-list: fewer than two years");
            },
            [] { closeDatabase(); }};
}

Benchmark openClose()
{
    return {QStringLiteral("open-close"), [] { openDatabase(); closeDatabase(); },
            [] {
                openDatabase();
                closeDatabase();
            },
            {}};
}

}

QList<Benchmark> pageBenchmarks()
{
    using Person = SalesStatsQuery::Person;
    return {
        yearList(),
        gridPage(QStringLiteral("stats-month"),
                 [] { return SalesStatsQuery::monthly(QString::number(QDate::currentDate().year())); }, 12),
        gridPage(QStringLiteral("stats-customers-all"),
                 [] {
                     return SalesStatsQuery::person(Person::Customer, SalesStatsQuery::kAllYears,
                                                    SalesStatsQuery::kAllMonths);
                 },
                 2),
        gridPage(QStringLiteral("final-profit-all"), [] { return FinalProfitQuery::build(PeriodValues{}); }, 1),
        commission(QStringLiteral("commission-month"), thisMonth()),
        commission(QStringLiteral("commission-year"), lastYear()),
        commission(QStringLiteral("commission-all"), PeriodValues{}),
        openClose(),
    };
}

}
