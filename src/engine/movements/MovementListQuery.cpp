/*
 * Builds the SELECT statements of the purchase (yprk) and sales (ypck) record lists together with
 * their captions. build starts from selectText, adds the kind filter, then the own-rows, search or
 * date conditions, appending each value to binds in the same order as its placeholder. Captions
 * come from the span's unit and first day, or are fixed for a search.
 */
#include "MovementListQuery.h"

#include "DateText.h"
#include "Sql.h"

namespace MovementListQuery {

QString selectText(Side side, bool returnMode)
{
    // Return mode keeps only negative-quantity rows and shows their quantity and total through
    // abs(), yet also selects the signed columns unaliased. The normal text ends in "(1=1)" so
    // every appended condition can begin with " and".
    if (side == Side::Purchases)
        return returnMode
            ? QStringLiteral("select id,商品大类,商品名称,商品规格,商品编码,入库日期 as 退货日期,abs(入库数量) as 退货数量,"
                             "入库单价 as 退货单价, abs(合计) as 退货合计,供货商,入库人 as 退货人,入库数量,合计,备注,"
                             "已付金额,欠款金额 from yprk where 入库数量 < 0 ")
            : QStringLiteral("select id,商品大类,商品名称,商品规格,商品编码, 入库日期 as 进货日期,入库数量 as 进货数量,"
                             "入库单价 as 进货单价, 合计, 已付金额,欠款金额,供货商,入库人 as 进货人,备注 from yprk "
                             "where (1=1)");
    return returnMode
        ? QStringLiteral("select id, 商品大类,商品名称,商品规格,商品编码,  出库日期 as 退货日期,abs(出库数量) as 退货数量,"
                         "出库单价 as 退货单价,abs(合计) as 退货合计, 客户,出库人 as 退货人,出库数量,合计,备注,"
                         "已付金额,欠款金额 from ypck where 出库数量 < 0 ")
        : QStringLiteral("select id, 商品大类,商品名称,商品规格,商品编码,   出库日期 as 出货日期,出库数量 as 出货数量,"
                         "出库单价 as 出货单价,合计, 已付金额,欠款金额,客户,出库人 as 出货人,备注 from ypck  where (1=1)");
}

namespace {

// " and column LIKE ?" for a trimmed, non-empty text.
void appendContains(QString *sql, QVariantList *binds, const QString &column, const QString &text)
{
    // Whitespace-only text counts as empty and adds neither a condition nor a bind.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    *sql += QStringLiteral(" and %1 LIKE ? ESCAPE '\\'").arg(column);
    *binds << Sql::containsPattern(t);
}

void appendSearch(QString *sql, QVariantList *binds, const Search &f, Side side, bool returnMode)
{
    const bool purchases = side == Side::Purchases;
    appendContains(sql, binds, QStringLiteral("商品大类"), f.productClass);
    appendContains(sql, binds, QStringLiteral("商品名称"), f.productName);
    appendContains(sql, binds, QStringLiteral("商品规格"), f.productSpec);
    appendContains(sql, binds, QStringLiteral("商品编码"), f.productCode);
    // The period's SQL and binds are appended at the same point, so its placeholders stay matched
    // with their values.
    const SqlCondition period = PeriodCondition(f.period, purchases ? QStringLiteral("入库日期") : QStringLiteral("出库日期"));
    *sql += period.sql;
    *binds += period.binds;
    appendContains(sql, binds, purchases ? QStringLiteral("供货商") : QStringLiteral("客户"), f.partner);
    appendContains(sql, binds, purchases ? QStringLiteral("入库人") : QStringLiteral("出库人"), f.operatorName);
    appendContains(sql, binds, QStringLiteral("备注"), f.memo);
    // A return row's owed amount is its offset, not a debt: the return list ignores the box.
    if (f.owedOnly && !returnMode)
        *sql += QStringLiteral(" and 欠款金额 <> 0");
}

}

Statement build(const Request &r)
{
    using Unit = RecordRange::Span::Unit;
    const bool purchases = r.side == Side::Purchases;
    const QString dateColumn = purchases ? QStringLiteral("入库日期") : QStringLiteral("出库日期");
    const QString operatorColumn = purchases ? QStringLiteral("入库人") : QStringLiteral("出库人");
    const QString quantityColumn = purchases ? QStringLiteral("入库数量") : QStringLiteral("出库数量");

    Statement s;
    QString condition;
    // kindPiece, placed before condition in the final text, has no binds, so binding the operator
    // first keeps binds in placeholder order.
    if (!r.ownRowsOf.isEmpty()) {
        condition += QStringLiteral(" and %1 = ?").arg(operatorColumn);
        s.binds << r.ownRowsOf;
    }
    // A search replaces the span; with no search and the All span, first() is null, so no date
    // condition is added.
    if (r.search) {
        appendSearch(&condition, &s.binds, *r.search, r.side, r.returnMode);
    } else if (r.span.first().isValid()) {
        // A half-open range on the stored ISO text, so the date index serves it.
        condition += QStringLiteral(" and %1 >= ? and %1 < ?").arg(dateColumn);
        // For a Month span, afterLast is the first day of the next month, so every row of the last
        // day matches and none of the next month.
        s.binds << DateText::iso(r.span.first()) << DateText::iso(r.span.afterLast());
    }

    QString kindPiece;
    if (r.returnMode) {
        s.kindWord = purchases ? QStringLiteral("采购退货记录") : QStringLiteral("销售退货记录");
    } else if (!r.withReturns) {
        // Return mode's negative-quantity filter is already in selectText; with returns included,
        // no quantity filter is added.
        kindPiece = QStringLiteral(" and %1 >= 0").arg(quantityColumn);
        s.kindWord = purchases ? QStringLiteral("采购进货记录") : QStringLiteral("销售出货记录");
    } else {
        s.kindWord = purchases ? QStringLiteral("采购进货和退货记录") : QStringLiteral("销售出货和退货记录");
    }
    s.sql = selectText(r.side, r.returnMode) + kindPiece + condition + QStringLiteral(" order by id desc");

    if (r.search) {
        s.caption = s.footerCaption = QStringLiteral("查询结果合计");
        return s;
    }
    const QDate first = r.span.first();
    const QString year = QString::number(first.year()) + QStringLiteral("年");
    const QString month = QString::number(first.month()) + QStringLiteral("月");
    QString shown;
    switch (r.span.unit()) {
    case Unit::All:
        shown = QStringLiteral("全部");
        break;
    case Unit::Year:
        shown = year;
        break;
    case Unit::Month:
        shown = year + month;
        break;
    case Unit::Day:
        shown = year + month + QString::number(first.day()) + QStringLiteral("日");
        break;
    }
    s.caption = shown + s.kindWord + QStringLiteral("合计");
    // Only the purchase list over a Year span shortens the footer to the year plus "合计"; every
    // other list repeats the caption.
    s.footerCaption = purchases && r.span.unit() == Unit::Year ? year + QStringLiteral("合计") : s.caption;
    return s;
}

}
