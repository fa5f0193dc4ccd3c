/*
 * Reads the rows a print needs into ReportDataSet tables and works out the figures printed beside
 * them. Rows are picked by id or by product in the caller's order, and the partners of those rows,
 * their date span and a partner's debt are derived from them. An id list reaches SQLite as one
 * JSON array in one bound placeholder, expanded by json_each, so the statement text does not grow
 * with the number of ids. Products and partners are matched after case folding.
 */
#include "PrintData.h"

#include "DateText.h"

#include "Sql.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlRecord>

namespace PrintData {

namespace {

// The ids as one bound JSON array, read back by json_each: any number of ids
// in one placeholder.
QString idArray(const QList<qint64> &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    // Worked case: ids 3 and 7 give [3,7]; an empty list gives [], for which IN matches nothing
    // and NOT IN excludes nothing.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QStringList columnsOf(const Sql::Rows &q)
{
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int c = 0; c < record.count(); ++c)
        columns << record.fieldName(c);
    return columns;
}

QVariantList rowOf(const Sql::Rows &q, int count)
{
    QVariantList row;
    row.reserve(count);
    for (int c = 0; c < count; ++c)
        row << q.value(c);
    return row;
}

QString keyText(const QVariant &value)
{
    // Case folding makes "AB-1" and "ab-1" the same key.
    return value.toString().toCaseFolded();
}

}

QString partnerField(Side side)
{
    return side == Side::Purchases ? QStringLiteral("供货商") : QStringLiteral("客户");
}

QString dateField(Side side, bool returns)
{
    // Returns of either side read 退货日期.
    if (returns)
        return QStringLiteral("退货日期");
    return side == Side::Purchases ? QStringLiteral("进货日期") : QStringLiteral("出货日期");
}

QString dateSpan(const ReportDataSet &rows, const QString &field)
{
    const int column = rows.columnOf(field);
    if (column < 0)
        return {};
    QDate first, last;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant v = rows.value(r, column);
        // Date values are taken as they are; anything else goes through DateText::parse, and days
        // that do not parse are skipped.
        const QDate day = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ? v.toDate()
                                                                                               : DateText::parse(v.toString());
        if (!day.isValid())
            continue;
        if (!first.isValid() || day < first)
            first = day;
        if (!last.isValid() || day > last)
            last = day;
    }
    // A missing column or no valid day gives empty text. One day gives that day alone, and several
    // give "first 至 last" in ISO form.
    if (!first.isValid())
        return {};
    if (first == last)
        return DateText::iso(first);
    return QStringLiteral("%1 至 %2").arg(DateText::iso(first), DateText::iso(last));
}

ReportDataSet readAll(const SqlCondition &statement)
{
    Sql::Rows q = Sql::run(statement.sql, statement.binds);
    // The column count comes from the query's record before any row is read, and every row is cut
    // to it.
    ReportDataSet rows(columnsOf(q));
    const int count = int(rows.columns().size());
    while (q.next())
        rows.appendRow(rowOf(q, count));
    return rows;
}

ReportDataSet rowsById(const SqlCondition &list, const QList<qint64> &ids)
{
    QVariantList binds = list.binds;
    // The list's own binds come first and the id array last, matching the placeholder after
    // list.sql; the list must give a column named id.
    binds << idArray(ids);
    Sql::Rows q = Sql::run(QStringLiteral("SELECT * FROM (%1) WHERE id IN (SELECT value FROM json_each(?))").arg(list.sql),
                           binds);
    const QStringList columns = columnsOf(q);
    const int count = int(columns.size());
    int idColumn = -1;
    // The match ignores case, and the last column named id is the one used.
    for (int c = 0; c < count; ++c)
        if (columns.at(c).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            idColumn = c;
    QHash<qint64, QVariantList> byId;
    while (q.next())
        byId.insert(q.value(idColumn).toLongLong(), rowOf(q, count));
    ReportDataSet rows(columns);
    // The output follows the order of ids, not the statement's order, and ids the statement does
    // not return are dropped. Worked case: ids 5, 2, 5 give row 5 and then row 2.
    for (qint64 id : ids) {
        const auto it = byId.constFind(id);
        if (it != byId.cend())
            rows.appendRow(*it);
        byId.remove(id); // an id given twice is printed once
    }
    return rows;
}

ReportDataSet rowsByProduct(const SqlCondition &list, const QList<ProductKey> &products)
{
    const ReportDataSet all = readAll(list);
    const int code = all.columnOf(QStringLiteral("商品编码"));
    const int spec = all.columnOf(QStringLiteral("商品规格"));
    ReportDataSet rows(all.columns());
    // Without both key columns the result is empty but keeps the statement's columns.
    if (code < 0 || spec < 0)
        return rows;
    // The rows of each pair, in the statement's order.
    QHash<QPair<QString, QString>, QList<int>> byProduct;
    for (int r = 0; r < all.rowCount(); ++r)
        byProduct[{keyText(all.value(r, code)), keyText(all.value(r, spec))}].append(r);
    for (const ProductKey &p : products) {
        const auto it = byProduct.find({p.code.toCaseFolded(), p.spec.toCaseFolded()});
        if (it == byProduct.end())
            continue;
        for (int r : std::as_const(*it))
            rows.appendRow(all.rows().at(r));
        // Erasing the group means a product listed twice prints once.
        byProduct.erase(it);
    }
    return rows;
}

ReportDataSet partnerRows(Side side)
{
    // The type is bound as the text "2" for suppliers and "1" for customers.
    return readAll({QStringLiteral("SELECT * FROM KhGHS WHERE Peotype = ?"),
                    {side == Side::Purchases ? QStringLiteral("2") : QStringLiteral("1")}});
}

QStringList partnersOf(const ReportDataSet &rows, Side side)
{
    QStringList partners;
    const int column = rows.columnOf(partnerField(side));
    if (column < 0)
        return partners;
    QSet<QString> seen;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString partner = rows.value(r, column).toString();
        // The first spelling of each partner is kept, in order of first appearance.
        if (!seen.contains(partner.toCaseFolded())) {
            seen.insert(partner.toCaseFolded());
            partners << partner;
        }
    }
    return partners;
}

Amount partnerDebt(Side side, const QString &partner, const QList<qint64> &excludedIds)
{
    // The debt sums 欠款金额 over the partner's rows on the side's table, skipping the excluded ids.
    const QString sql = side == Side::Purchases
        ? QStringLiteral("SELECT amount_sum_text(欠款金额) FROM yprk WHERE 供货商 = ? "
                         "AND ID NOT IN (SELECT value FROM json_each(?))")
        : QStringLiteral("SELECT amount_sum_text(欠款金额) FROM ypck WHERE 客户 = ? "
                         "AND ID NOT IN (SELECT value FROM json_each(?))");
    return Amount::fromVariant(Sql::scalar(sql, {Sql::text(partner), idArray(excludedIds)}));
}

}
