/*
 * Builds the movement benchmarks: loading the sales list into a bare grid, adding a sale, typing a
 * product code on the sales page, and the query panel search of the sales and purchase pages. Each
 * benchmark is a name with three functions: the first opens the database and builds a grid or a
 * main window, the second does the work and checks it, and the third destroys the grid or window
 * and closes the database. State passes between the three through shared holders that each lambda
 * captures.
 */
#include "MovementBenchmarks.h"

#include "BenchSupport.h"
#include "DataGrid.h"
#include "MovementListLoader.h"
#include "MovementQueryPanel.h"
#include "PurchasePage.h"
#include "SalesPage.h"
#include "MainWindow.h"
#include "ui_MovementQueryPanel.h"
#include "ui_PurchasePage.h"
#include "ui_SalesPage.h"
#include "ui_MainWindow.h"

#include "Sql.h"

#include <QDate>
#include <QTimer>
#include <memory>
#include <optional>

namespace Benchmarks {

namespace {

using Window = std::shared_ptr<std::unique_ptr<MainWindow>>;

// What the user sees of a list: the first screen of cells and the footer.
void firstScreen(DataGrid &grid)
{
    // Asks for the display text of every column in at most the first 40 rows: a list of 25 rows
    // reads 25, one of 500 reads 40. The results are dropped; only producing them counts.
    for (int row = 0; row < std::min(40, grid.rowCount()); ++row)
        for (int column = 0; column < grid.columnCount(); ++column)
            grid.model()->data(grid.model()->index(row, column), Qt::DisplayRole);
    grid.footerText(grid.columnOf(QStringLiteral("合计")));
}

// The main window of the super user with one page's menu item triggered.
std::function<void()> openWindow(const Window &window, Side side)
{
    // The lambda holds a copy of the shared holder, so the window built inside it is the one the
    // other lambdas of the benchmark later find and reset.
    return [window, side] {
        // The database is opened before the window is built on it. The window's timer is then
        // stopped so that its timeouts do not fall into a run.
        openDatabase();
        *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
        (*window)->timer()->stop();
        (side == Side::Sales ? (*window)->form().salesAction : (*window)->form().purchaseAction)->trigger();
    };
}

std::function<void()> closeWindow(const Window &window)
{
    return [window] {
        // The window is destroyed while the database is still open, the reverse of the order in
        // which openWindow builds them.
        window->reset();
        closeDatabase();
    };
}

Benchmark salesList(const QString &name, bool thisMonth)
{
    // The grid is only created in the first lambda, so the three lambdas share it through this
    // holder.
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
            },
            [grid, thisMonth] {
                // Only the side is set. Without thisMonth the span keeps the Request default; with
                // it the span is this month around today.
                MovementListQuery::Request request;
                request.side = Side::Sales;
                if (thisMonth)
                    request.span = RecordRange::span(RecordRange::Range::ThisMonth, QDate::currentDate());
                // The loader fills the shown record, but it is not read here.
                MovementListLoader::Shown shown;
                MovementListLoader::load(**grid, request, &shown);
                firstScreen(**grid);
            },
            [grid] {
                grid->reset();
                closeDatabase();
            }};
}

// One sale through the page's own command, with the re-list it does.
Benchmark salesAdd()
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    // The mark on ypck is taken once the window is open and restored in the last lambda before the
    // window and database close.
    auto mark = std::make_shared<std::optional<TablesMark>>();
    return {QStringLiteral("sales-add"),
            [window, mark] {
                openWindow(window, Side::Sales)();
                mark->emplace(QStringList{QStringLiteral("ypck")});
            },
            [window] {
                SalesPage *page = (*window)->findChild<SalesPage *>();
                Ui::SalesPage &ui = page->form();
                // The last ypck id before the add lets expectAdded look for the new row past it,
                // with the quantity and code set below.
                const qint64 before = lastRowId(QStringLiteral("ypck"));
                ui.productCode->setText(QStringLiteral("C000000"));
                ui.quantityEdit->setText(QStringLiteral("1"));
                ui.priceEdit->setText(QStringLiteral("2.5"));
                ui.customerBox->setEditText(QStringLiteral("客户1"));
                page->addRecord();
                expectAdded(QStringLiteral("ypck"), before, QStringLiteral("出库数量 = 1 and 商品编码 = 'C000000'"));
            },
            [window, mark] {
                (*mark)->restore();
                closeWindow(window)();
            }};
}

// A product code typed key by key until its labels, sizes, last price and
// stock stand on the page.
Benchmark salesProductCode()
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    auto code = std::make_shared<QString>();
    return {QStringLiteral("sales-product-code"),
            [window, code] {
                openWindow(window, Side::Sales)();
                // A code the generator made: the product of the middle purchase.
                *code = Sql::scalar(QStringLiteral("SELECT 商品编码 FROM yprk WHERE ID >= (SELECT max(ID) / 2 FROM yprk) "
                                                   "ORDER BY ID LIMIT 1"))
                            .toString();
                // With no rows in yprk the scalar gives no text, and the benchmark cannot run.
                if (code->isEmpty())
                    qFatal("sales-product-code needs purchases");
            },
            [window, code] {
                Ui::SalesPage &ui = (*window)->findChild<SalesPage *>()->form();
                ui.productCode->clear();
                // Sets each prefix in turn, so "C000000" arrives as 7 texts, "C" to the whole
                // code, as keys typed one by one would.
                for (int n = 1; n <= code->size(); ++n)
                    ui.productCode->setText(code->left(n));
                // The page counts as filled when the class label has text, the size box has
                // entries and the stock label no longer shows its placeholder.
                if (ui.productClass->text().isEmpty() || ui.productSpec->count() == 0
                    || ui.stockLabel->text() == QStringLiteral("输入商品编码自动显示库存数"))
                    qFatal("the product code did not fill the page");
            },
            closeWindow(window)};
}

// F5, a product-name fragment over all time, and the search.
Benchmark panelQuery(const QString &name, Side side)
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    return {name, openWindow(window, side),
            [window, side] {
                MovementQueryPanel *panel = nullptr;
                DataGrid *grid = nullptr;
                if (side == Side::Sales) {
                    SalesPage *page = (*window)->findChild<SalesPage *>();
                    page->runSearch();
                    panel = page->findPanel();
                    panel->form().productName->setEditText(QStringLiteral("商品12"));
                    page->runPanelSearch();
                    grid = page->form().salesGrid;
                } else {
                    PurchasePage *page = (*window)->findChild<PurchasePage *>();
                    page->runSearch();
                    panel = page->findPanel();
                    panel->form().productName->setEditText(QStringLiteral("商品12"));
                    page->runPanelSearch();
                    grid = page->form().purchaseGrid;
                }
                // A successful search leaves the panel hidden and the grid with rows.
                if (!panel->isHidden() || grid->rowCount() == 0)
                    qFatal("the search found nothing");
                firstScreen(*grid);
            },
            closeWindow(window)};
}

}

// Six benchmarks in this order, the sales list built twice: once over all records and once for
// this month.
QList<Benchmark> movementBenchmarks()
{
    return {salesList(QStringLiteral("sales-list-all"), false), salesList(QStringLiteral("sales-list-month"), true),
            salesAdd(), salesProductCode(), panelQuery(QStringLiteral("purchase-query"), Side::Purchases),
            panelQuery(QStringLiteral("sales-query"), Side::Sales)};
}

}
