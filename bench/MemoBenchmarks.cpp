/*
 * Times loading the purchase list when one memo holds fifty million characters. Setup points
 * KAVANTO_HOME at a temporary folder, so the database opened there is a new one, and stores twenty
 * purchases; the body builds a new grid, loads and paints it, and checks that all twenty rows and
 * the long memo arrived. Teardown drops the grid, closes the database and puts the old
 * KAVANTO_HOME back.
 */
#include "MemoBenchmarks.h"

#include "BenchSupport.h"
#include "DataGrid.h"
#include "MovementListLoader.h"
#include "Sql.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

namespace Benchmarks {

namespace {

// 50,000,000 characters, filled with 'm'.
constexpr qsizetype kMemoChars = 50 * 1000 * 1000;

struct MemoFixture {
    QTemporaryDir home;
    // Restored in teardown, so later benchmarks open the usual database again.
    QByteArray oldHome;
    std::unique_ptr<DataGrid> grid;
};

// Twenty purchases; the tenth carries the memo a tool planted.
void fillPurchases()
{
    Sql::Transaction transaction;
    QSqlQuery insert(Sql::connection());
    insert.prepare(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, "
                                  "已付金额, 欠款金额, 供货商, 入库人, 入库日期, 备注) "
                                  "VALUES('文具', '笔', '红', 'P1', 2, 1, 2, 2, 0, '供货商', '超级用户', ?, ?)"));
    for (int i = 0; i < 20; ++i) {
        insert.addBindValue(QDate::currentDate().toString(Qt::ISODate));
        // i == 9 is the tenth row; the others get short numbered memos.
        insert.addBindValue(i == 9 ? QString(kMemoChars, QLatin1Char('m')) : QStringLiteral("备注%1").arg(i));
        if (!insert.exec())
            qFatal("memo-list-50mb: a purchase was not stored");
    }
    transaction.commit();
}

Benchmark memoList()
{
    auto f = std::make_shared<MemoFixture>();
    return {QStringLiteral("memo-list-50mb"),
            [f] {
                f->oldHome = qgetenv("KAVANTO_HOME");
                qputenv("KAVANTO_HOME", QFile::encodeName(f->home.path()));
                openDatabase();
                fillPurchases();
            },
            [f] {
                // A new grid each time, as at sign-in: nothing measured before.
                f->grid = std::make_unique<DataGrid>();
                f->grid->resize(1200, 600);
                f->grid->show();
                MovementListLoader::Shown shown;
                MovementListLoader::load(*f->grid, MovementListQuery::Request{}, &shown);
                // Pending events, then grab(), force the grid to paint, so drawing is timed too.
                QApplication::processEvents();
                f->grid->grab();
                int memoRow = -1;
                // The memo row is found by its length alone, whatever its position in the list.
                for (int row = 0; row < f->grid->rowCount(); ++row)
                    if (f->grid->value(row, QStringLiteral("备注")).toString().size() == kMemoChars)
                        memoRow = row;
                if (f->grid->rowCount() != 20 || memoRow < 0)
                    qFatal("memo-list-50mb: the list lacks the memo row (%d rows)", f->grid->rowCount());
            },
            [f] {
                // The grid is dropped before the connection closes.
                f->grid.reset();
                closeDatabase();
                qputenv("KAVANTO_HOME", f->oldHome);
            }};
}

}

QList<Benchmark> memoBenchmarks()
{
    return {memoList()};
}

}
