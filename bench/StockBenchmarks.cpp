/*
 * Benchmarks the stock valuation statement and the pages that show it, each as a setup, timed body
 * and teardown sharing state through shared pointers. Setup opens the database and counts the
 * expected products straight from the yprk and ypck rows, outside the timing. Each body builds and
 * runs the statement, or drives a page, then reads the first screen of rows. Teardown checks the
 * grid left by the last run against sums queried from the movement tables, then frees it and
 * closes the database. A failed check ends the process with status 1.
 */
#include "StockBenchmarks.h"

#include "BenchSupport.h"
#include "DataGrid.h"
#include "StockProfitPage.h"
#include "StockQueryPanel.h"
#include "PeriodSelector.h"
#include "ui_StockQueryPanel.h"
#include "StockValuationQuery.h"
#include "MainWindow.h"
#include "Sql.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Benchmarks {

namespace {

// Reads the values of the first 40 rows, or of every row when there are fewer, so the timed run
// includes fetching what a first screen shows.
void firstScreen(DataGrid &grid)
{
    for (int row = 0; row < std::min(40, grid.rowCount()); ++row)
        grid.rowValues(row);
}

// Prints the benchmark name and the message, then exits with status 1.
[[noreturn]] void fail(const QString &benchmark, const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(benchmark), qPrintable(what));
    std::exit(1);
}

// Every product of the movement tables, counted from the rows themselves.
int productCount()
{
    // UNION drops duplicates, so a product found in both tables, keyed by its four columns, counts
    // once.
    return Sql::scalar("SELECT count(*) FROM (SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM yprk "
                       "UNION SELECT 商品大类, 商品名称, 商品规格, 商品编码 FROM ypck)").toInt();
}

// The run lists every product (the all-products shortcut), and the first
// screen's all-time figures are the rows' own sums.
void checkResult(const QString &benchmark, const DataGrid &grid, int products)
{
    if (grid.rowCount() != products)
        fail(benchmark, QStringLiteral("%1 rows listed, %2 products").arg(grid.rowCount()).arg(products));
    for (int row = 0; row < std::min(40, grid.rowCount()); ++row) {
        const QVariantMap shown = grid.rowValues(row);
        const QVariantList key{shown.value("商品大类"), shown.value("商品名称"), shown.value("商品规格"), shown.value("商品编码")};
        const QString where = QStringLiteral(" WHERE 商品大类 = ? AND 商品名称 = ? AND 商品规格 = ? AND 商品编码 = ?");
        // Bought and sold must match exactly once rounded to four places. Stock only needs to be
        // within 0.001 of their difference: bought 10 and sold 3 pass against a shown stock of
        // 7.0004.
        const QVariant bought = Sql::scalar("SELECT round(amount_sum(入库数量), 4) FROM yprk" + where, key);
        const QVariant sold = Sql::scalar("SELECT round(amount_sum(出库数量), 4) FROM ypck" + where, key);
        if (bought.toDouble() != shown.value("累计进货数量").toDouble()
            || sold.toDouble() != shown.value("累计出货数量").toDouble()
            || std::abs(bought.toDouble() - sold.toDouble() - shown.value("当前库存数").toDouble()) > 0.001)
            fail(benchmark, QStringLiteral("row %1 (%2): figures differ from the rows' sums").arg(row).arg(key.last().toString()));
    }
}

Benchmark valuation(const QString &name, PeriodKind kind)
{
    // The grid is a shared pointer to a unique_ptr, so setup can create it, every body reuse it
    // and teardown destroy it, all in the same object.
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    auto products = std::make_shared<int>(0);
    return {name,
            [grid, products] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                *products = productCount();
            },
            [grid, kind] {
                StockValuationQuery::Request request;
                request.period.kind = kind;
                const QDate today = QDate::currentDate();
                // A year request asks for last year, so in 2025 it sends "2024". A month request
                // sends the current month's number, such as "3", together with the current year.
                request.period.monthOrYear = QString::number(kind == PeriodKind::Year ? today.year() - 1 : today.month());
                request.period.yearOfMonth = QString::number(today.year());
                request.allProducts = true;
                const SqlCondition statement = StockValuationQuery::build(request);
                (*grid)->setQuery(statement.sql, statement.binds, QString());
                firstScreen(**grid);
            },
            [grid, products, name] {
                checkResult(name, **grid, *products);
                grid->reset();
                closeDatabase();
            }};
}

Benchmark stockView()
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    auto products = std::make_shared<int>(0);
    return {QStringLiteral("stock-view"),
            [window, products] {
                openDatabase();
                *products = productCount();
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
            },
            [window] {
                StockProfitPage *page = (*window)->findChild<StockProfitPage *>();
                page->showStockPage();
                firstScreen(*page->grid());
            },
            [window, products] {
                checkResult(QStringLiteral("stock-view"), *(*window)->findChild<StockProfitPage *>()->grid(), *products);
                window->reset();
                closeDatabase();
            }};
}

// The products a person column's LIKE pattern moved over all time: a product
// whose sales were all returned has not moved.
int productsMovedBy(const QString &column, const QString &like)
{
    // The column name is spliced into the SQL and only the pattern is bound. A product with rows
    // of 2 and −2 sold and totals of 20 and −20 has both sums at 0 and is left out of the count.
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM ypck WHERE %1 LIKE ?"
                                      " GROUP BY 商品大类, 商品名称, 商品规格, 商品编码"
                                      " HAVING round(amount_sum(出库数量), 4) <> 0 OR round(amount_sum(合计), 4) <> 0)")
                           .arg(column),
                       {like})
        .toInt();
}

// Fails unless the list holds one row per moved product and each of its first
// rows shows what the people of the pattern sold of that product.
void checkSoldPerProduct(const QString &name, const DataGrid &g, int products, const QString &column,
                         const QString &like)
{
    // The row count must equal the count from productsMovedBy, and each of the first 40 rows must
    // show the exact rounded quantity sold under the same pattern.
    if (g.rowCount() != products)
        fail(name, QStringLiteral("%1 rows listed, %2 products sold by them").arg(g.rowCount()).arg(products));
    for (int row = 0; row < std::min(40, g.rowCount()); ++row) {
        const QVariantMap shown = g.rowValues(row);
        const QVariant sold = Sql::scalar(
            QStringLiteral("SELECT round(amount_sum(出库数量), 4) FROM ypck WHERE 商品大类 = ? AND 商品名称 = ?"
                           " AND 商品规格 = ? AND 商品编码 = ? AND %1 LIKE ?")
                .arg(column),
            {shown.value("商品大类"), shown.value("商品名称"), shown.value("商品规格"), shown.value("商品编码"), like});
        if (sold.toDouble() != shown.value("出货数量").toDouble())
            fail(name,
                 QStringLiteral("row %1: %2 sold, the rows say %3")
                     .arg(row)
                     .arg(shown.value("出货数量").toString(), sold.toString()));
    }
}

// The stock page's statement over all time for the customers whose name holds
// "客户12": every product they bought (and did not return all of) is listed,
// each with what they bought of it.
Benchmark stockPersonAll(const QString &name, const QString &column, const QString &person)
{
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    auto products = std::make_shared<int>(0);
    // The pattern is "%person%", so "客户12" also matches names such as "客户120" or "客户1234".
    const QString like = QStringLiteral("%") + person + QStringLiteral("%");
    return {name,
            [grid, products, column, like] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                *products = productsMovedBy(column, like);
            },
            [grid, column, person] {
                // Any column other than "客户" is taken as the seller column.
                StockValuationQuery::Request request;
                request.period.kind = PeriodKind::All;
                if (column == QStringLiteral("客户"))
                    request.customer = person;
                else
                    request.seller = person;
                const SqlCondition statement = StockValuationQuery::build(request);
                (*grid)->setQuery(statement.sql, statement.binds, QString());
                firstScreen(**grid);
            },
            [grid, products, name, column, like] {
                checkSoldPerProduct(name, **grid, *products, column, like);
                grid->reset();
                closeDatabase();
            }};
}

// The product profit page over all time for the operators whose name holds
// "王一" (a sixth of all sales), run from its query panel in a shown window:
// statement, grid, footers and the first screen painted. Every product they
// sold (and did not take back all of) is listed with what they sold of it.
Benchmark stockSellerPage()
{
    const QString name = QStringLiteral("stock-seller-all");
    const QString seller = QStringLiteral("王一");
    const QString like = QStringLiteral("%") + seller + QStringLiteral("%");
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    auto products = std::make_shared<int>(0);
    return {name,
            [window, products, like] {
                openDatabase();
                *products = productsMovedBy(QStringLiteral("出库人"), like);
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
                (*window)->resize(1280, 800);
                (*window)->show();
                (*window)->findChild<StockProfitPage *>()->showProductProfit();
                // The window is shown and the product profit page is already open before timing
                // starts, so the body times only the search and its painting.
                QApplication::processEvents();
            },
            [window, seller] {
                StockProfitPage *page = (*window)->findChild<StockProfitPage *>();
                page->panel()->form().sellerBox->setEditText(seller);
                page->panel()->period()->setKind(PeriodKind::All);
                page->runPanelSearch();
                QApplication::processEvents();
                // grab() renders the page into a pixmap, so the painting of the grid and its
                // footers falls inside the timed run.
                page->grab();
                firstScreen(*page->grid());
            },
            [window, products, name, like] {
                checkSoldPerProduct(name, *(*window)->findChild<StockProfitPage *>()->grid(), *products,
                                    QStringLiteral("出库人"), like);
                window->reset();
                closeDatabase();
            }};
}

}

QList<Benchmark> stockBenchmarks()
{
    // Six benchmarks: three valuations, the stock view, and the customer and seller runs.
    return {valuation(QStringLiteral("valuation-month"), PeriodKind::Month),
            valuation(QStringLiteral("valuation-year"), PeriodKind::Year), valuation(QStringLiteral("valuation-all"), PeriodKind::All),
            stockView(),
            stockPersonAll(QStringLiteral("stock-customer-all"), QStringLiteral("客户"), QStringLiteral("客户12")),
            stockSellerPage()};
}

}
