/*
 * Builds the page benchmarks: the year list, the sales statistics and final profit queries in a
 * bare grid, the commission table, last year's final profit, the daily statistics page, the
 * repayment dialog, and opening and closing the database. Each benchmark is a name with three
 * functions. The first opens the database and prepares a grid or window; for the checked ones it
 * also computes the expected figures straight from the tables with SQL. The second runs the page's
 * own query or action, and the third compares the page's figures with those numbers before it
 * tears down. A mismatch ends the program through qFatal with both figures in the message.
 */
#include "PageBenchmarks.h"

#include "BenchSupport.h"
#include "CommissionRun.h"
#include "DatabaseConnection.h"
#include "FinalProfitQuery.h"
#include "DataGrid.h"
#include "GridMemorySource.h"
#include "Sql.h"
#include "SalesStatsQuery.h"
#include "YearChoices.h"
#include "DaySalesPage.h"
#include "MainWindow.h"
#include "RepaymentDialog.h"
#include "RepaymentRecords.h"
#include "ui_DaySalesPage.h"
#include "ui_MainWindow.h"
#include "ui_RepaymentDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <QDate>
#include <cmath>
#include <memory>

namespace Benchmarks {

namespace {

// For a month, monthOrYear holds the month number without a leading zero ("3" for March) and
// yearOfMonth holds the year.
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
    // The grid is created in the first lambda, so all three lambdas share it through this holder.
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
            },
            [grid, statement, minimumRows, name] {
                // The statement is built in each run, so a date it reads from today is taken at
                // run time.
                const SqlCondition s = statement();
                (*grid)->setQuery(s.sql, s.binds, QString());
                // Row count is checked before any cell is read.
                if ((*grid)->rowCount() < minimumRows)
                    qFatal("%s: %d rows, expected at least %d", qPrintable(name), (*grid)->rowCount(), minimumRows);
                // Reads at most the first 40 rows, as one screen shows them.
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
    // The grid and the expected figures are filled in the first lambda and read in the last, so
    // each lives in a shared holder.
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    auto expected = std::make_shared<QVariantList>();
    return {name,
            [grid, expected, period] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
                const SqlCondition sales = PeriodCondition(period, QStringLiteral("出库日期"));
                const SqlCondition repayments = PeriodCondition(period, QStringLiteral("HKRQ"));
                // Counts the distinct names over the period's sales (出库人) and repayments (JSR).
                // Null names become '', and UNION with COLLATE NOCASE counts names that differ
                // only in case once, so "Li" and "li" are one person.
                SqlCondition people{QStringLiteral("SELECT count(*) FROM (SELECT coalesce(出库人, '') COLLATE NOCASE AS p"
                                                   " FROM ypck WHERE 1=1"),
                                    {}};
                people += sales;
                people += QStringLiteral(" UNION SELECT coalesce(JSR, '') COLLATE NOCASE FROM hkjl WHERE 1=1");
                people += repayments;
                people += QStringLiteral(")");
                // The expected sales total of the period, rounded to two places.
                SqlCondition total{QStringLiteral("SELECT round(amount_sum(合计), 2) FROM ypck WHERE 1=1"), {}};
                total += sales;
                *expected = {Sql::scalar(people.sql, people.binds), Sql::scalar(total.sql, total.binds)};
            },
            [grid, period] {
                // Profit method at a rate of 0.05 over the given period; the statement it builds
                // is read into memory and given to the grid as its source.
                const CommissionRun run(CommissionQuery::Method::Profit, 0.05, period);
                (*grid)->setSource(GridMemorySource::read(run.statement()));
                for (int row = 0; row < std::min(40, (*grid)->rowCount()); ++row)
                    (*grid)->rowValues(row);
            },
            [grid, expected, name] {
                // The check runs in the last lambda on what the last run left in the grid, before
                // the grid is destroyed.
                const DataGrid &g = **grid;
                double amount = 0;
                for (int row = 0; row < g.rowCount(); ++row)
                    amount += g.value(row, QStringLiteral("销售金额合计")).toDouble();
                // The amount tolerance grows with the rows, 0.01 for each and at least 0.01: 20
                // employees allow 0.20.
                if (g.rowCount() != expected->value(0).toInt()
                    || std::abs(amount - expected->value(1).toDouble()) > 0.01 * std::max(1, g.rowCount()))
                    qFatal("%s: %d employees, %.2f sold; the rows say %d, %.2f", qPrintable(name), g.rowCount(), amount,
                           expected->value(0).toInt(), expected->value(1).toDouble());
                grid->reset();
                closeDatabase();
            }};
}

// Only kind and year are set; yearOfMonth stays empty because the period is a whole year.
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
                // Fewer than two years means the data has too few years to test the choice list.
                if (YearChoices::years(YearChoices::Source::BothTables).size() < 2)
                    qFatal("year-list: fewer than two years");
            },
            [] { closeDatabase(); }};
}

// The final-profit summary of last year, as its panel runs it: 销售出货 and
// 采购进货 are the paid amounts of the year's rows.
Benchmark finalProfitYear()
{
    const QString name = QStringLiteral("final-profit-year");
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    auto expected = std::make_shared<QVariantList>();
    return {name,
            [grid, expected] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 200);
                // Expected sales of the year: the sum of 已付金额 over rows whose 合计 is not negative,
                // rounded to four places. The purchases below use the same sum over yprk.
                SqlCondition sales{QStringLiteral("SELECT round(amount_sum(iif(合计 >= 0, 已付金额, null)), 4) FROM ypck WHERE 1=1"), {}};
                sales += PeriodCondition(lastYear(), QStringLiteral("出库日期"));
                SqlCondition purchases{QStringLiteral("SELECT round(amount_sum(iif(合计 >= 0, 已付金额, null)), 4) FROM yprk WHERE 1=1"), {}};
                purchases += PeriodCondition(lastYear(), QStringLiteral("入库日期"));
                *expected = {Sql::scalar(sales.sql, sales.binds), Sql::scalar(purchases.sql, purchases.binds)};
            },
            [grid] {
                // The grid gets the summary statement the panel builds; reading row 0 forces its
                // values.
                const SqlCondition s = FinalProfitQuery::build(lastYear());
                (*grid)->setQuery(s.sql, s.binds, QString());
                (*grid)->rowValues(0);
            },
            [grid, expected, name] {
                const DataGrid &g = **grid;
                // The summary must be a single row. Its two paid totals must equal the expected
                // figures exactly, and its profit must be non-zero.
                if (g.rowCount() != 1 || g.value(0, QStringLiteral("销售出货")).toDouble() != expected->value(0).toDouble()
                    || g.value(0, QStringLiteral("采购进货")).toDouble() != expected->value(1).toDouble()
                    || g.value(0, QStringLiteral("商品利润")).toDouble() == 0)
                    qFatal("%s: the summary does not hold the year's figures", qPrintable(name));
                grid->reset();
                closeDatabase();
            }};
}

// The daily sales statistics of this month as the page shows them on
// opening: grid, footer and chart. Each run opens the page anew and leaves it
// for the suppliers page (a few milliseconds).
Benchmark statsDay()
{
    // Unlike the grid benchmarks, this one shows a full window, so the page is laid out and
    // painted.
    const QString name = QStringLiteral("stats-day");
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    auto expected = std::make_shared<double>(0);
    return {name,
            [window, expected] {
                openDatabase();
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
                (*window)->resize(1200, 760);
                (*window)->show();
                // The month's total is taken from its first day up to, but not including, the
                // first day of the next month. It relies on the dates comparing as ISO text.
                const QDate today = QDate::currentDate();
                *expected = Sql::scalar(QStringLiteral("SELECT round(amount_sum(合计), 2) FROM ypck WHERE 出库日期 >= ? AND 出库日期 < ?"),
                                        {QDate(today.year(), today.month(), 1).toString(Qt::ISODate),
                                         QDate(today.year(), today.month(), 1).addMonths(1).toString(Qt::ISODate)})
                                .toDouble();
            },
            [window, name, expected] {
                (*window)->form().daySalesAction->trigger();
                // Lets the events of the trigger run before the page is looked up.
                QApplication::processEvents();
                DaySalesPage *page = (*window)->findChild<DaySalesPage *>();
                DataGrid *g = page->form().salesGrid;
                // grab renders the page, so its grid, footer and chart are painted within the run.
                page->grab();
                const QDate today = QDate::currentDate();
                // One row per day is expected: 30 rows for a 30-day month. The footer of 实际销售金额
                // must be within 0.01 of the month's total.
                if (g->rowCount() != today.daysInMonth()
                    || std::abs(g->footerText(g->columnOf(QStringLiteral("实际销售金额"))).toDouble() - *expected) > 0.01)
                    qFatal("%s: %d days, %s sold; the rows say %.2f", qPrintable(name), g->rowCount(),
                           qPrintable(g->footerText(g->columnOf(QStringLiteral("实际销售金额")))), *expected);
                // Away again, so that the next run opens the page.
                (*window)->form().suppliersAction->trigger();
            },
            [window] {
                // Destroys the window before the database closes.
                window->reset();
                closeDatabase();
            }};
}

// The customer repayment dialog as the sales page opens it: every customer
// owing anything listed in its box.
Benchmark repaymentOpen()
{
    const QString name = QStringLiteral("repayment-open");
    auto expected = std::make_shared<int>(0);
    return {name,
            [expected] {
                // Counts the customers whose summed debt is above 0.0000001 or below zero, so
                // negative balances count as owing too.
                openDatabase();
                *expected = Sql::scalar(QStringLiteral("SELECT count(*) FROM (SELECT 客户 FROM ypck GROUP BY 客户 "
                                                       "HAVING sum(欠款金额) > 0.0000001 OR sum(欠款金额) < 0)"))
                                .toInt();
            },
            [expected, name] {
                // Without any debt the box would be empty and the count check meaningless, so the
                // run stops first.
                if (!Repayment::anyDebt(Side::Sales))
                    qFatal("%s: no one owes anything", qPrintable(name));
                // The dialog lives on the stack for one run. Side and user are set before show,
                // and processEvents lets it fill its box.
                RepaymentDialog dialog;
                dialog.side = Side::Sales;
                dialog.currentUserName = QStringLiteral("超级用户");
                dialog.show();
                QApplication::processEvents();
                // The box must list exactly the customers counted in the first lambda.
                if (dialog.form().debtorBox->count() != *expected)
                    qFatal("%s: %d customers listed, %d owe", qPrintable(name), dialog.form().debtorBox->count(), *expected);
            },
            [] { closeDatabase(); }};
}

// The first lambda opens and closes once before the runs. The second times a full open and close,
// and there is nothing left to tear down.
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

// Twelve rows are required for the monthly statistics, one per month of the year; at least two for
// the customers over all years, and one for the final profit with a default-constructed
// PeriodValues.
QList<Benchmark> pageBenchmarks()
{
    using Person = SalesStatsQuery::Person;
    // Each benchmark appears once, in this order.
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
        finalProfitYear(),
        statsDay(),
        repaymentOpen(),
        openClose(),
    };
}

}
