#include "StockBenchmarks.h"

#include "BenchSupport.h"
#include "Grid.h"
#include "StockProfitPage.h"
#include "StockValuationQuery.h"
#include "MainWindow.h"

#include <QDate>
#include <QTimer>
#include <memory>

namespace Benchmarks {

namespace {

void firstScreen(DataGrid &grid)
{
    for (int row = 0; row < std::min(40, grid.rowCount()); ++row)
        grid.rowValues(row);
}

Benchmark valuation(const QString &name, PeriodKind kind)
{
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
            },
            [grid, kind] {
                StockValuationQuery::Request request;
                request.period.kind = kind;
                const QDate today = QDate::currentDate();
                request.period.monthOrYear = QString::number(today.month());
                request.period.yearOfMonth = QString::number(today.year());
                request.allProducts = true;
                const SqlCondition statement = StockValuationQuery::build(request);
                (*grid)->setQuery(statement.sql, statement.binds, QString());
                firstScreen(**grid);
            },
            [grid] {
                grid->reset();
                closeDatabase();
            }};
}

Benchmark stockView()
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    return {QStringLiteral("stock-view"),
            [window] {
                openDatabase();
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
            },
            [window] {
                StockProfitPage *page = (*window)->findChild<StockProfitPage *>();
                page->showStockPage();
                firstScreen(*page->grid());
            },
            [window] {
                window->reset();
                closeDatabase();
            }};
}

}

QList<Benchmark> stockBenchmarks()
{
    return {valuation(QStringLiteral("valuation-month"), PeriodKind::Month),
            valuation(QStringLiteral("valuation-all"), PeriodKind::All), stockView()};
}

}
