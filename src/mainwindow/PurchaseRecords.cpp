/*
 * Stores, changes, deletes and reads rows of the yprk purchase table with positional binds. It
 * also answers two read-only questions: who else uses a product code, and whether any supplier
 * still owes. add, update and remove each open an Sql::Transaction and commit only after every
 * step, including recording a new supplier name through PartnerNames. The Row fields map one to
 * one onto the named columns, both in the binds built by values and in read.
 */
#include "PurchaseRecords.h"

#include "DateText.h"
#include "Fields.h"
#include "NumberText.h"
#include "PartnerNames.h"
#include "Sql.h"

namespace PurchaseRecords {

namespace {
// The order here must match the column order in both the INSERT and the UPDATE. The class, name,
// spec, code and supplier pass through Sql::text, while the operator and memo are bound as they
// are. The date is stored as ISO text.
QVariantList values(const Row &r)
{
    return {Sql::text(r.productClass), Sql::text(r.productName), Sql::text(r.productSpec), Sql::text(r.productCode),
            r.price, r.quantity, r.total, r.paid, r.owed, Sql::text(r.supplier), r.operatorName,
            DateText::iso(r.date), r.memo};
}
}

qint64 add(const Row &row)
{
    Sql::Transaction transaction;
    Sql::exec(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, "
                             "已付金额, 欠款金额, 供货商, 入库人, 入库日期, 备注) "
                             "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              values(row));
    // Read before commit, inside the same transaction, so it is the id of this insert.
    const qint64 id = Sql::scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    PartnerNames::addIfMissing(PartnerNames::Kind::Supplier, row.supplier);
    // Any exception from the insert or the supplier step skips the commit.
    transaction.commit();
    return id;
}

bool update(qint64 id, const Row &row)
{
    Sql::Transaction transaction;
    QVariantList binds = values(row);
    binds << id;
    const int changed = Sql::exec(QStringLiteral("UPDATE yprk SET 商品大类 = ?, 商品名称 = ?, 商品规格 = ?, 商品编码 = ?, "
                                                 "入库单价 = ?, 入库数量 = ?, 合计 = ?, 已付金额 = ?, 欠款金额 = ?, "
                                                 "供货商 = ?, 入库人 = ?, 入库日期 = ?, 备注 = ? WHERE ID = ?"),
                                  binds);
    // When no row had the id, it returns without committing, and no supplier name is added.
    if (changed == 0)
        return false;
    PartnerNames::addIfMissing(PartnerNames::Kind::Supplier, row.supplier);
    transaction.commit();
    return true;
}

int remove(const QList<qint64> &ids)
{
    Sql::Transaction transaction;
    int deleted = 0;
    // Each id is deleted on its own and the affected counts are summed, so an id with no row adds
    // 0 and an empty list returns 0.
    for (const qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM yprk WHERE ID = ?"), {id});
    transaction.commit();
    return deleted;
}

bool read(qint64 id, Row *row)
{
    QSqlQuery q = Sql::run(QStringLiteral("SELECT * FROM yprk WHERE ID = ?"), {id});
    if (!q.next())
        return false;
    row->productClass = Fields::text(q, QStringLiteral("商品大类"));
    row->productName = Fields::text(q, QStringLiteral("商品名称"));
    row->productSpec = Fields::text(q, QStringLiteral("商品规格"));
    row->productCode = Fields::text(q, QStringLiteral("商品编码"));
    row->price = Fields::number(q, QStringLiteral("入库单价"));
    row->quantity = Fields::number(q, QStringLiteral("入库数量"));
    row->total = Fields::number(q, QStringLiteral("合计"));
    row->paid = Fields::number(q, QStringLiteral("已付金额"));
    row->owed = Fields::number(q, QStringLiteral("欠款金额"));
    row->supplier = Fields::text(q, QStringLiteral("供货商"));
    row->operatorName = Fields::text(q, QStringLiteral("入库人"));
    row->date = Fields::date(q, QStringLiteral("入库日期"));
    row->memo = Fields::text(q, QStringLiteral("备注"));
    return true;
}

CodeUse codeUse(const QString &code, qint64 excludeId)
{
    CodeUse use;
    // count(*) OVER () counts every matching row before LIMIT 1, so one query gives the first row
    // by id and the total. With no match, rows stays 0 and the names stay empty.
    QSqlQuery q = Sql::run(QStringLiteral("SELECT 商品大类, 商品名称, count(*) OVER () FROM yprk "
                                          "WHERE 商品编码 = ? AND ID <> ? ORDER BY ID LIMIT 1"),
                           {code, excludeId});
    if (q.next()) {
        use.productClass = q.value(0).toString().trimmed();
        use.productName = q.value(1).toString().trimmed();
        use.rows = q.value(2).toInt();
    }
    return use;
}

bool anySupplierOwed()
{
    // Compared in ten-thousandths so float noise in the sums is no debt.
    QSqlQuery q = Sql::run(QStringLiteral("SELECT sum(欠款金额) FROM yprk GROUP BY 供货商"));
    // Each row is one supplier's summed debt. The loop returns at the first non-zero one and gives
    // false when there are no rows.
    while (q.next())
        if (NumberText::toTenThousandths(q.value(0).toDouble()) != 0)
            return true;
    return false;
}

}
