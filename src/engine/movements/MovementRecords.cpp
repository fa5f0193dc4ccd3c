/*
 * Stores, changes, deletes and reads the movement rows of yprk (purchases) or ypck (sales),
 * mapping each side onto its own column names through columns(). add and update bind the thirteen
 * values from values() in the order their SQL lists the columns. Each write runs inside a
 * Sql::Transaction that is committed only as its last step. add and update also record the row's
 * partner in KhGHS when that kind lacks the name, and codeUse reports how a product code is used
 * in the purchases.
 */
#include "MovementRecords.h"

#include "DateText.h"
#include "Fields.h"
#include "PartnerNames.h"
#include "Sql.h"

namespace MovementRecords {

namespace {

// The two tables' own column names for the same roles.
struct Columns {
    QString table, price, quantity, partner, operatorName, date;
    PartnerNames::Kind kind;
};

Columns columns(Side side)
{
    if (side == Side::Purchases)
        return {QStringLiteral("yprk"), QStringLiteral("入库单价"), QStringLiteral("入库数量"), QStringLiteral("供货商"),
                QStringLiteral("入库人"), QStringLiteral("入库日期"), PartnerNames::Kind::Supplier};
    return {QStringLiteral("ypck"), QStringLiteral("出库单价"), QStringLiteral("出库数量"), QStringLiteral("客户"),
            QStringLiteral("出库人"), QStringLiteral("出库日期"), PartnerNames::Kind::Customer};
}

QVariantList values(const Row &r)
{
    // The order must match the column lists of add and update. The date is stored as ISO text,
    // which the list queries compare as strings. Product and partner texts go through Sql::text,
    // while operator and memo are bound as they are.
    return {Sql::text(r.productClass), Sql::text(r.productName), Sql::text(r.productSpec), Sql::text(r.productCode),
            r.price, r.quantity, r.total, r.paid, r.owed, Sql::text(r.partner), r.operatorName,
            DateText::iso(r.date), r.memo};
}

}

qint64 add(Side side, const Row &row)
{
    const Columns c = columns(side);
    Sql::Transaction transaction;
    Sql::exec(QStringLiteral("INSERT INTO %1(商品大类, 商品名称, 商品规格, 商品编码, %2, %3, 合计, 已付金额, 欠款金额, "
                             "%4, %5, %6, 备注) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(c.table, c.price, c.quantity, c.partner, c.operatorName, c.date),
              values(row));
    // Read right after the INSERT and before the partner insert, which would otherwise become the
    // last inserted row.
    const qint64 id = Sql::scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    PartnerNames::addIfMissing(c.kind, row.partner);
    transaction.commit();
    return id;
}

bool update(Side side, qint64 id, const Row &row)
{
    const Columns c = columns(side);
    Sql::Transaction transaction;
    QVariantList binds = values(row);
    binds << id;
    const int changed = Sql::exec(QStringLiteral("UPDATE %1 SET 商品大类 = ?, 商品名称 = ?, 商品规格 = ?, 商品编码 = ?, "
                                                 "%2 = ?, %3 = ?, 合计 = ?, 已付金额 = ?, 欠款金额 = ?, %4 = ?, %5 = ?, "
                                                 "%6 = ?, 备注 = ? WHERE ID = ?")
                                      .arg(c.table, c.price, c.quantity, c.partner, c.operatorName, c.date),
                                  binds);
    // No row matched: this returns before the partner is added and before commit.
    if (changed == 0)
        return false;
    PartnerNames::addIfMissing(c.kind, row.partner);
    transaction.commit();
    return true;
}

int remove(Side side, const QList<qint64> &ids)
{
    const Columns c = columns(side);
    Sql::Transaction transaction;
    int deleted = 0;
    // Each id is deleted by its own statement within one transaction. An id with no row adds 0,
    // and a repeated id counts only once, so the result can be below ids.size().
    for (const qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(c.table), {id});
    transaction.commit();
    return deleted;
}

bool read(Side side, qint64 id, Row *row)
{
    const Columns c = columns(side);
    // Fields are read by column name, so the column order of SELECT * does not matter.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(c.table), {id});
    if (!q.next())
        return false;
    row->productClass = Fields::text(q, QStringLiteral("商品大类"));
    row->productName = Fields::text(q, QStringLiteral("商品名称"));
    row->productSpec = Fields::text(q, QStringLiteral("商品规格"));
    row->productCode = Fields::text(q, QStringLiteral("商品编码"));
    row->price = Fields::number(q, c.price);
    row->quantity = Fields::number(q, c.quantity);
    row->total = Fields::number(q, QStringLiteral("合计"));
    row->paid = Fields::number(q, QStringLiteral("已付金额"));
    row->owed = Fields::number(q, QStringLiteral("欠款金额"));
    row->partner = Fields::text(q, c.partner);
    row->operatorName = Fields::text(q, c.operatorName);
    row->date = Fields::date(q, c.date);
    row->memo = Fields::text(q, QStringLiteral("备注"));
    return true;
}

CodeUse codeUse(const QString &code, qint64 excludeId)
{
    CodeUse use;
    // count(*) OVER () is computed before LIMIT, so the one row returned carries the count of all
    // matching rows, while its class and name come from the lowest id. When nothing matches, use
    // keeps zero rows and empty texts.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 商品大类, 商品名称, count(*) OVER () FROM yprk "
                                          "WHERE 商品编码 = ? AND ID <> ? ORDER BY ID LIMIT 1"),
                           {code, excludeId});
    if (q.next()) {
        use.productClass = q.value(0).toString().trimmed();
        use.productName = q.value(1).toString().trimmed();
        use.rows = q.value(2).toInt();
    }
    return use;
}
}
