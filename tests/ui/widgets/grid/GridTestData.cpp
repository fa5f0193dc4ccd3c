/*
 * Builds the moves table on a fresh in-memory SQLite connection under a unique name and fills it
 * in one transaction from the static formulas, so tests can recompute any expected value. The
 * destructor closes and unregisters that connection.
 */
#include "GridTestData.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

GridTestDatabase::GridTestDatabase(int rows)
{
    // An in-memory database exists per connection, so a distinct name gives each instance its own
    // data.
    static int counter = 0;
    m_name = QStringLiteral("grid-test-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE moves(id INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 TEXT, 日期 TEXT, "
                          "数量 REAL, 单价 REAL, 合计 REAL, 客户 TEXT)"));
    // A single transaction around the inserts avoids committing once per row.
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO moves(id, 商品名称, 日期, 数量, 单价, 合计, 客户) VALUES(?,?,?,?,?,?,?)"));
    const QDate start(2024, 1, 1);
    for (int id = 1; id <= rows; ++id) {
        q.bindValue(0, id);
        q.bindValue(1, QStringLiteral("商品%1").arg(id % 7));
        q.bindValue(2, start.addDays(id * 37 % 365).toString(QStringLiteral("yyyy-MM-dd")));
        q.bindValue(3, quantity(id));
        q.bindValue(4, id % 10 == 0 ? QVariant() : QVariant(price(id)));
        q.bindValue(5, total(id));
        q.bindValue(6, QStringLiteral("客户%1").arg(id % 3));
        q.exec();
    }
    db.commit();
}

GridTestDatabase::~GridTestDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase GridTestDatabase::db() const
{
    return QSqlDatabase::database(m_name, false);
}
