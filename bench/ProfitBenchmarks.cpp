/*
 * Builds the profit benchmarks: the customer and employee profit pages, the customer profit for
 * one product class, and the customers' debt window. Each opens the first row's detail and reads
 * the first screens of the master and detail grids through firstScreens. The profit benchmarks
 * build the main window of the super user in their first lambda and find their PersonProfitPage by
 * its grouping; each run clicks the period or the search and expands row 0. The class benchmark
 * also computes expected totals with SQL first and checks the master grid against them in its last
 * lambda.
 */
#include "ProfitBenchmarks.h"

#include "BenchSupport.h"
#include "DebtStatisticsWindow.h"
#include "DataGrid.h"
#include "GridRowDetail.h"
#include "MainWindow.h"
#include "PeriodSelector.h"
#include "PersonProfitPage.h"
#include "PersonProfitPanel.h"
#include "Sql.h"
#include "ui_MainWindow.h"
#include "ui_PersonProfitPanel.h"

#include <QApplication>
#include <QSqlQuery>
#include <cmath>

#include <QTimer>
#include <memory>

namespace Benchmarks {

namespace {

// The rows a first screen shows, of the master and of the opened detail;
// stops the run when the page produced nothing.
void firstScreens(DataGrid &master, DataGrid &detail, const QString &name)
{
    // An empty master or detail means the page or its expanded row produced nothing, so the run
    // stops before reading.
    if (master.rowCount() == 0 || detail.rowCount() == 0)
        qFatal("%s: no rows (master %d, detail %d)", qPrintable(name), master.rowCount(), detail.rowCount());
    // Each grid gets the same reading: the cells of up to 40 rows and every column's footer.
    for (DataGrid *grid : {&master, &detail}) {
        for (int row = 0; row < std::min(40, grid->rowCount()); ++row)
            grid->rowValues(row);
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->footerText(column);
    }
}

Benchmark profitPage(const QString &name, PersonProfitQuery::Grouping grouping, bool allTime)
{
    // The window is built in the first lambda and shared with the later ones through this holder.
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    return {name,
            [window, grouping] {
                openDatabase();
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
                // Shown, as the user sees the page: the lists are laid out and painted.
                (*window)->resize(1280, 800);
                (*window)->show();
                // Triggers the menu action for the chosen grouping; processEvents then lets the
                // page it opens finish loading before the runs.
                if (grouping == PersonProfitQuery::Grouping::Customer)
                    (*window)->form().customerProfitAction->trigger();
                else
                    (*window)->form().employeeProfitAction->trigger();
                QApplication::processEvents();
            },
            [window, grouping, allTime, name] {
                PersonProfitPage *page = nullptr;
                // Takes the page whose grouping matches; if several match, the last one found is
                // used.
                for (PersonProfitPage *p : (*window)->findChildren<PersonProfitPage *>())
                    if (p->grouping() == grouping)
                        page = p;
                // All time or this month, by the button the user would press.
                if (allTime)
                    page->allClick();
                else
                    page->monthClick();
                // Expands the first master row, so the detail grid holds its rows; grab then
                // paints the page within the run.
                page->rowDetail()->expand(0);
                QApplication::processEvents();
                page->grab();
                firstScreens(*page->masterGrid(), *page->detailGrid(), name);
            },
            [window] {
                window->reset();
                closeDatabase();
            }};
}

// The customer profit over all time of one product class (its text held by
// several classes): every customer who bought that class is listed, and the
// quantities add up to the class's sales.
Benchmark profitClass()
{
    const QString name = QStringLiteral("profit-customer-class-all");
    const QString productClass = QStringLiteral("文具");
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    auto expected = std::make_shared<QVariantList>();
    return {name,
            [window, expected, productClass] {
                openDatabase();
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
                // Expected: the distinct customers and the total quantity, rounded to three
                // places, of rows whose class contains the text. Because the pattern has % on both
                // sides, several classes holding it all count.
                Sql::Rows q = Sql::run("SELECT count(DISTINCT 客户), round(amount_sum(出库数量), 3) FROM ypck WHERE 商品大类 LIKE ?",
                                       {QStringLiteral("%") + productClass + QStringLiteral("%")});
                q.next();
                *expected = {q.value(0), q.value(1)};
            },
            [window, name, productClass] {
                PersonProfitPage *page = nullptr;
                for (PersonProfitPage *p : (*window)->findChildren<PersonProfitPage *>())
                    if (p->grouping() == PersonProfitQuery::Grouping::Customer)
                        page = p;
                // Sets the class text and the All period on the panel before running the search.
                page->panel()->form().productClass->setEditText(productClass);
                page->panel()->period()->setKind(PeriodKind::All);
                page->runClick();
                page->rowDetail()->expand(0);
                firstScreens(*page->masterGrid(), *page->detailGrid(), name);
            },
            [window, expected, name] {
                PersonProfitPage *page = nullptr;
                for (PersonProfitPage *p : (*window)->findChildren<PersonProfitPage *>())
                    if (p->grouping() == PersonProfitQuery::Grouping::Customer)
                        page = p;
                // The check reads the master grid the last run left behind, before the window is
                // destroyed.
                const DataGrid &master = *page->masterGrid();
                double quantity = 0;
                for (int row = 0; row < master.rowCount(); ++row)
                    quantity += master.value(row, QStringLiteral("销售数量合计")).toDouble();
                // The row count must equal the customer count. The summed 销售数量合计 must be within
                // 0.01 of the expected quantity, a bound that does not grow with the rows.
                if (master.rowCount() != expected->value(0).toInt() || std::abs(quantity - expected->value(1).toDouble()) > 0.01)
                    qFatal("%s: %d customers, %.3f sold; the rows say %d, %.3f", qPrintable(name), master.rowCount(),
                           quantity, expected->value(0).toInt(), expected->value(1).toDouble());
                window->reset();
                closeDatabase();
            }};
}

Benchmark debtWindow()
{
    // The window is built in the first lambda for the sales side and shared with the later ones
    // through this holder.
    auto window = std::make_shared<std::unique_ptr<DebtStatisticsWindow>>();
    const QString name = QStringLiteral("debt-customers");
    return {name,
            [window] {
                openDatabase();
                *window = std::make_unique<DebtStatisticsWindow>(Side::Sales);
            },
            [window, name] {
                DebtStatisticsWindow &w = **window;
                // A false return means the list failed to load, and the run stops.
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

// Five benchmarks, in this order.
QList<Benchmark> profitBenchmarks()
{
    using PersonProfitQuery::Grouping;
    return {profitPage(QStringLiteral("profit-customer-all"), Grouping::Customer, true),
            profitPage(QStringLiteral("profit-employee-all"), Grouping::Employee, true),
            profitPage(QStringLiteral("profit-customer-month"), Grouping::Customer, false), profitClass(),
            debtWindow()};
}

}
