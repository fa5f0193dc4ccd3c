/*
 * Builds the list of named benchmarks and the helpers they share. openDatabase installs a silent
 * message sink and opens the connection; lastRowId and expectAdded check what a timed body stored;
 * TablesMark records each table's largest ID and AUTOINCREMENT counter so teardown can put them
 * back. Each benchmark factory creates its state in a shared_ptr captured by its setup, body and
 * teardown lambdas, so setup must run before the body. Teardown releases the grid or window and
 * restores any mark before the database is closed.
 */
#include "Benchmarks.h"
#include "BenchSupport.h"
#include "FloorBenchmark.h"
#include "ImportBenchmarks.h"
#include "MemoBenchmarks.h"
#include "MovementBenchmarks.h"
#include "PageBenchmarks.h"
#include "ProfitBenchmarks.h"
#include "ReportBenchmarks.h"
#include "SmsBenchmarks.h"
#include "StockBenchmarks.h"
#include "TypedSearchBenchmarks.h"
#include "WorkbookOpenBenchmarks.h"

#include "DataGrid.h"
#include "Messages.h"
#include "MovementListLoader.h"
#include "PurchasePage.h"
#include "Sql.h"
#include "MainWindow.h"
#include "DatabaseConnection.h"
#include "ui_PurchasePage.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QTimer>
#include <QSqlQuery>
#include <memory>
#include <optional>

namespace Benchmarks {

namespace {

// Message boxes would wait for a click; the benchmarks only count them.
class SilentMessages : public Messages
{
public:
    // Keeps the text so that expectAdded can show why a command stored nothing.
    void box(const QString &text, const QString &) override { m_last = text; }
    // Always answers yes, so any confirmation a command asks for goes ahead without a click.
    bool question(const QString &, const QString &) override { return true; }
    void dialog(const QString &text) override { m_last = text; }
    // The last message, to say why a benchmark's command did nothing.
    QString lastText() const { return m_last; }

private:
    QString m_last;
};

// A single instance for the whole run, so lastText may still hold a message from an earlier
// benchmark.
SilentMessages g_silent;

}

void openDatabase()
{
    // Installed before opening, so messages raised while opening are caught as well.
    Messages::install(&g_silent);
    if (!DatabaseConnection::instance()->openDatabase())
        qFatal("cannot open the database");
}

void closeDatabase()
{
    DatabaseConnection::instance()->closeDatabase();
}

qint64 lastRowId(const QString &table)
{
    // coalesce turns the NULL max of an empty table into 0; the table name is spliced into the SQL
    // text, so it must be a plain table name.
    return Sql::scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM %1").arg(table)).toLongLong();
}

void expectAdded(const QString &table, qint64 before, const QString &rowTest)
{
    // A single pass counts every row above before, and the rows that pass rowTest; the CASE gives
    // NULL for the others, which count() skips. For example, two new rows with one matching gives
    // 2 and 1.
    Sql::Rows added = Sql::run(
        QStringLiteral("SELECT count(*), count(CASE WHEN %2 THEN 1 END) FROM %1 WHERE ID > ?").arg(table, rowTest), {before});
    added.next();
    // Both counts must be 1, so no new row, a duplicate, or one wrong row each stop the run.
    if (added.value(0).toInt() != 1 || added.value(1).toInt() != 1)
        qFatal("%s: %d rows added, %d of them the one asked for (%s)", qPrintable(table), added.value(0).toInt(),
               added.value(1).toInt(), qPrintable(g_silent.lastText()));
}

TablesMark::TablesMark(const QStringList &tables)
{
    // Marks are taken in list order, each with two queries; scalar gives a null sequence when
    // sqlite_sequence has no row for the table.
    for (const QString &table : tables)
        m_marks << Mark{table, lastRowId(table),
                        Sql::scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table})};
}

void TablesMark::restore() const
{
    // Deletions and counter resets for all tables commit together.
    Sql::Transaction transaction;
    for (const Mark &m : m_marks) {
        Sql::exec(QStringLiteral("DELETE FROM %1 WHERE ID > ?").arg(m.table), {m.lastId});
        // The counter row was created by inserts made after the mark, so it is removed and the
        // next AUTOINCREMENT starts as on a fresh table.
        if (m.sequence.isNull())
            Sql::exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {m.table});
        else
            Sql::exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {m.sequence, m.table});
    }
    transaction.commit();
}

namespace {

// The purchase list as the page loads it, up to the first screen of rows and
// the footer sums; range is a record range as stored (RecordRange::toStored).
Benchmark purchaseList(const QString &name, int range)
{
    // The unique_ptr is held in a shared_ptr, so all three lambdas (copied into std::function) see
    // the same grid, made in setup and destroyed in teardown.
    auto grid = std::make_shared<std::unique_ptr<DataGrid>>();
    return {name,
            [grid] {
                openDatabase();
                *grid = std::make_unique<DataGrid>();
                (*grid)->resize(1200, 600);
            },
            [grid, range] {
                MovementListQuery::Request request;
                // range is the stored form; all() passes 0 and 2.
                request.span = RecordRange::span(RecordRange::fromStored(range), QDate::currentDate());
                MovementListLoader::Shown shown;
                MovementListLoader::load(**grid, request, &shown);
                // Asks for DisplayRole of at most 40 rows so that the first screen's formatting is
                // timed; fewer when the list is shorter.
                for (int row = 0; row < std::min(40, (*grid)->rowCount()); ++row)
                    for (int column = 0; column < (*grid)->columnCount(); ++column)
                        (*grid)->model()->data((*grid)->model()->index(row, column), Qt::DisplayRole);
                (*grid)->footerText((*grid)->columnOf(QStringLiteral("合计")));
            },
            [grid] {
                // The grid is destroyed while the connection is still open.
                grid->reset();
                closeDatabase();
            }};
}

// One purchase added through the page's own command, with the re-list it does.
Benchmark purchaseAdd()
{
    auto window = std::make_shared<std::unique_ptr<MainWindow>>();
    // optional, because the mark can only be taken after setup has opened the database.
    auto mark = std::make_shared<std::optional<TablesMark>>();
    return {QStringLiteral("purchase-add"),
            [window, mark] {
                openDatabase();
                // Taken before the timed body, so restore removes the row each run of the body
                // adds.
                mark->emplace(QStringList{QStringLiteral("yprk")});
                *window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
                (*window)->timer()->stop();
                (*window)->form().purchaseAction->trigger();
            },
            [window] {
                // The page exists because setup triggered purchaseAction.
                PurchasePage *page = (*window)->findChild<PurchasePage *>();
                Ui::PurchasePage &ui = page->form();
                ui.productClass->setEditText(QStringLiteral("文具0"));
                ui.productName->setEditText(QStringLiteral("商品0"));
                ui.productSpec->setEditText(QStringLiteral("规格0"));
                ui.productCode->setEditText(QStringLiteral("C000000"));
                ui.supplierBox->setEditText(QStringLiteral("供货商1"));
                ui.quantityEdit->setText(QStringLiteral("3"));
                ui.priceEdit->setText(QStringLiteral("2.5"));
                // Read just before the command, after the fields are filled.
                const qint64 before = lastRowId(QStringLiteral("yprk"));
                page->addRecord();
                // The test matches the quantity and code typed in above.
                expectAdded(QStringLiteral("yprk"), before, QStringLiteral("入库数量 = 3 and 商品编码 = 'C000000'"));
            },
            [window, mark] {
                // The window goes first, then the rows are restored, then the connection closes.
                window->reset();
                (*mark)->restore();
                closeDatabase();
            }};
}

// The money column of every sale added up, by SQLite's sum over doubles and by
// the exact amount_sum, to see what exactness costs.
Benchmark salesTotal(const QString &name, const QString &aggregate)
{
    return {name, [] { openDatabase(); },
            [aggregate] {
                // Only the first value is read, but all three aggregates are worked out for the
                // single row.
                Sql::scalar(QStringLiteral("SELECT %1(合计), %1(已付金额), %1(欠款金额) FROM ypck").arg(aggregate));
            },
            [] { closeDatabase(); }};
}

}

QList<Benchmark> all()
{
    QList<Benchmark> list{purchaseList(QStringLiteral("purchase-list-all"), 0),
                          purchaseList(QStringLiteral("purchase-list-month"), 2), purchaseAdd(),
                          salesTotal(QStringLiteral("sales-total-sum"), QStringLiteral("sum")),
                          salesTotal(QStringLiteral("sales-total-amount-sum"), QStringLiteral("amount_sum"))};
    // Appended in this order, which is also the order names() lists them; TablesMark keeps the
    // results independent of that order.
    list += stockBenchmarks();
    list += movementBenchmarks();
    list += reportBenchmarks();
    list += pageBenchmarks();
    list += floorBenchmark();
    list += profitBenchmarks();
    list += importBenchmarks();
    list += smsBenchmarks();
    list += memoBenchmarks();
    list += typedSearchBenchmarks();
    list += workbookOpenBenchmarks();
    return list;
}

QStringList names()
{
    QStringList out;
    // Builds every benchmark and its shared state just to read the names; no setup runs.
    for (const Benchmark &b : all())
        out << b.name;
    return out;
}

}
