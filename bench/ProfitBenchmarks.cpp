#include "ProfitBenchmarks.h"

#include "BenchSupport.h"
#include "DebtStatisticsWindow.h"
#include "Grid.h"
#include "GridRowDetail.h"
#include "MainWindow.h"
#include "PersonProfitPage.h"

#include <QTimer>
#include <memory>

namespace Benchmarks {

namespace {

// The rows a first screen shows, of the master and of the opened detail;
// stops the run when the page produced nothing.
void firstScreens(DataGrid &master, DataGrid &detail, const QString &name)
{
    if (master.rowCount() == 0 || detail.rowCount() == 0)
        qFatal("%s: no rows (master %d, detail %d)", qPrintable(name), master.rowCount(), detail.rowCount());
    for (DataGrid *grid : {&master, &detail}) {
        for (int row = 0; row < std::min(40, grid->rowCount()); ++row)
            grid->rowValues(row);
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->footerText(column);
    }
}

Benchmark profitPage(const QString &name, PersonProfitQuery::Grouping grouping, bool allTime)
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    return {name,
            [window] {
                openDatabase();
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
            },
            [window, grouping, allTime, name] {
                PersonProfitPage *page = nullptr;
                for (PersonProfitPage *p : (*window)->findChildren<PersonProfitPage *>())
                    if (p->grouping() == grouping)
                        page = p;
                if (allTime)
                    page->allClick();
                else
                    page->monthClick();
                page->rowDetail()->expand(0);
                firstScreens(*page->masterGrid(), *page->detailGrid(), name);
            },
            [window] {
                window->reset();
                closeDatabase();
            }};
}

Benchmark debtWindow()
{
    auto window = std::make_shared<std::unique_ptr<DebtStatisticsWindow>>();
    const QString name = QStringLiteral("debt-customers");
    return {name,
            [window] {
                openDatabase();
                *window = std::make_unique<DebtStatisticsWindow>(Side::Sales);
            },
            [window, name] {
                DebtStatisticsWindow &w = **window;
                if (!w.showAllDebts())
                    qFatal("debt-customers: the list failed");
                w.form().rowDetail->expand(0);
                firstScreens(*w.form().debtorsGrid, *w.form().debtRowsGrid, name);
            },
            [window] {
                window->reset();
                closeDatabase();
            }};
}

}

QList<Benchmark> profitBenchmarks()
{
    using PersonProfitQuery::Grouping;
    return {profitPage(QStringLiteral("profit-customer-all"), Grouping::Customer, true),
            profitPage(QStringLiteral("profit-employee-all"), Grouping::Employee, true),
            profitPage(QStringLiteral("profit-customer-month"), Grouping::Customer, false), debtWindow()};
}

}
