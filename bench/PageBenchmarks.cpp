#include "PageBenchmarks.h"

#include "BenchSupport.h"
#include "CommissionQuery.h"
#include "DatabaseConnection.h"
#include "FinalProfitQuery.h"
#include "Grid.h"
#include "SalesStatsQuery.h"
#include "YearChoices.h"

#include <QDate>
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
        gridPage(QStringLiteral("commission-month"),
                 [] { return CommissionQuery::build(CommissionQuery::Method::Profit, 0.05, thisMonth()); }, 2),
        openClose(),
    };
}

}
