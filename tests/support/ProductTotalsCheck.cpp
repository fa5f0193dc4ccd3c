/*
 * Rebuilds per-product totals from the yprk and ypck rows, reads the stored product_totals rows,
 * and compares the two as text. Both sides go into maps keyed by foldedKey, and Totals::text
 * renders each into nine space-separated fields, so a stored sum is compared by its kept text and
 * a fresh one by Amount's text form.
 */
#include "ProductTotalsCheck.h"

#include "Amount.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace ProductTotalsCheck {

namespace {

// The key as the movement columns compare it (NOCASE folds ASCII letters only).
QString foldedKey(const QSqlQuery &q)
{
    // The first four columns of every query here are the key. Only A to Z are lowered, so "ABC"
    // and "abc" meet while "Ä" stays; the 0x1f after each part keeps ("ab","c") apart from
    // ("a","bc").
    QString key;
    for (int i = 0; i < 4; ++i) {
        QString part = q.value(i).toString();
        for (QChar &c : part)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        key += part + QChar(0x1f);
    }
    return key;
}

// A sum of the non-null values with their count, the count SQL's count(column) would give.
struct Sum {
    Amount value;
    qint64 count = 0;
    QString stored; // the kept text, which must be Amount's own form of the value
    void add(const QVariant &v)
    {
        if (v.isNull())
            return;
        value += Amount::fromVariant(v);
        ++count;
    }
    // With a count: the stored text if any, else the computed one, then "/" and the count.
    // Without: "-" for zero, else "stray" and the value, which only a kept row with a zero count
    // and a nonzero stored text can give.
    QString text() const
    {
        if (count)
            return (stored.isNull() ? value.toText() : stored) + QLatin1Char('/') + QString::number(count);
        return value.isZero() ? QStringLiteral("-") : QStringLiteral("stray ") + value.toText();
    }
};

struct Totals {
    qint64 purchaseRows = 0, salesRows = 0, boughtRows = 0;
    Sum purchaseQuantity, purchaseAmount, boughtQuantity, boughtAmount, salesQuantity, salesAmount;
    QString text() const
    {
        return QStringList{QString::number(purchaseRows), purchaseQuantity.text(), purchaseAmount.text(),
                           QString::number(boughtRows), boughtQuantity.text(), boughtAmount.text(),
                           QString::number(salesRows), salesQuantity.text(), salesAmount.text()}
            .join(QLatin1Char(' '));
    }
};

// Stored text sums are read back exactly; a null text is no value.
Sum stored(const QVariant &text, qint64 count)
{
    Sum s;
    s.count = count;
    if (!text.isNull()) {
        s.stored = text.toString();
        // Unparsable text falls back to a nonzero amount, so with a zero count it still shows as
        // stray rather than "-".
        s.value = Amount::parse(s.stored).value_or(Amount::fromInteger(-999999));
    }
    return s;
}

}

QStringList differences(QSqlDatabase db)
{
    QMap<QString, Totals> fresh;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库数量 > 0 FROM yprk"));
    while (q.next()) {
        Totals &t = fresh[foldedKey(q)];
        ++t.purchaseRows;
        t.purchaseQuantity.add(q.value(4));
        t.purchaseAmount.add(q.value(5));
        // The third column is 1 only for a positive quantity; a NULL quantity compares to NULL,
        // which toInt reads as 0.
        if (q.value(6).toInt() == 1) {
            ++t.boughtRows;
            t.boughtQuantity.add(q.value(4));
            t.boughtAmount.add(q.value(5));
        }
    }
    q.exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计 FROM ypck"));
    while (q.next()) {
        Totals &t = fresh[foldedKey(q)];
        ++t.salesRows;
        t.salesQuantity.add(q.value(4));
        t.salesAmount.add(q.value(5));
    }

    QMap<QString, Totals> kept;
    q.exec(QStringLiteral("SELECT 商品大类, 商品名称, 商品规格, 商品编码, purchase_rows, purchase_quantity, "
                          "purchase_quantity_count, purchase_amount, purchase_amount_count, bought_rows, bought_quantity, "
                          "bought_amount, bought_amount_count, sales_rows, sales_quantity, sales_quantity_count, "
                          "sales_amount, sales_amount_count FROM product_totals"));
    QStringList found;
    while (q.next()) {
        const QString key = foldedKey(q);
        // A second row for the same folded key is reported, then replaces the first.
        if (kept.contains(key))
            found << QStringLiteral("two rows for ") + key;
        Totals &t = kept[key];
        t.purchaseRows = q.value(4).toLongLong();
        t.purchaseQuantity = stored(q.value(5), q.value(6).toLongLong());
        t.purchaseAmount = stored(q.value(7), q.value(8).toLongLong());
        t.boughtRows = q.value(9).toLongLong();
        // No count is stored for the bought quantity: every bought row has a positive, hence
        // non-null, quantity, so the fresh count equals boughtRows.
        t.boughtQuantity = stored(q.value(10), t.boughtRows);
        t.boughtAmount = stored(q.value(11), q.value(12).toLongLong());
        t.salesRows = q.value(13).toLongLong();
        t.salesQuantity = stored(q.value(14), q.value(15).toLongLong());
        t.salesAmount = stored(q.value(16), q.value(17).toLongLong());
    }
    // An error from the product_totals query becomes a line of its own.
    if (q.lastError().isValid())
        found << q.lastError().text();
    QStringList keys = fresh.keys() + kept.keys();
    // QMap keys come sorted, so lines follow the fresh keys in order, then the keys only kept; a
    // key on one side only meets "(no row)".
    keys.removeDuplicates();
    for (const QString &key : keys) {
        const QString want = fresh.contains(key) ? fresh.value(key).text() : QStringLiteral("(no row)");
        const QString have = kept.contains(key) ? kept.value(key).text() : QStringLiteral("(no row)");
        if (want != have)
            found << key + QStringLiteral(": kept ") + have + QStringLiteral(", fresh ") + want;
    }
    return found;
}

}
