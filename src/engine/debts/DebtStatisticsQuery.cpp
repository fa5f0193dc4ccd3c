#include "DebtStatisticsQuery.h"

#include "DeleteChoice.h"
#include "Sql.h"

namespace DebtStatistics {

namespace {

const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\'");

// The movement-side words: stock-out or stock-in.
struct MovementWords {
    QString quantity; // 出库数量 / 入库数量
    QString price;    // 出库单价 / 入库单价
    QString person;   // 出库人 / 入库人
    QString prefix;   // 出货 / 进货
};

MovementWords words(Side side)
{
    if (side == Side::Sales)
        return {QStringLiteral("出库数量"), QStringLiteral("出库单价"), QStringLiteral("出库人"), QStringLiteral("出货")};
    return {QStringLiteral("入库数量"), QStringLiteral("入库单价"), QStringLiteral("入库人"), QStringLiteral("进货")};
}

// The rows that carry a debt. "欠款金额 <> 0" is the test of the partial
// indexes on the owed rows (Schema), which hold every column the partner sums
// read; the money-precision test then runs on those rows only and keeps the
// float residue an older program may have stored (1e-12 where the debt was
// paid) out of the lists, as before. An amount of at least 0.0001 never
// rounds to 0, so round() runs only on the few amounts below that.
const QString kOwed
    = QStringLiteral(" WHERE 欠款金额 <> 0 AND (abs(欠款金额) >= 0.0001 OR round(欠款金额, 4) <> 0)");

// The rows of the period (and partner) that carry a debt.
SqlCondition debtRows(Side side, const PeriodValues &period, const QString &partnerText)
{
    const Repayment::SideInfo m = Repayment::info(side);
    SqlCondition c{kOwed, {}};
    c += PeriodCondition(period, m.dateColumn);
    const QString partner = partnerText.trimmed();
    if (!partner.isEmpty())
        c += SqlCondition{QStringLiteral(" AND ") + m.partnerColumn + kLike, {Sql::containsPattern(partner)}};
    return c;
}

// The movement rows with a debt, newest first: the detail columns, then
// extraColumns; narrowed by the extra test.
SqlCondition detailRows(Side side, const PeriodValues &period, const QString &partnerText,
                        const QString &extraColumns, const SqlCondition &extra)
{
    const Repayment::SideInfo m = Repayment::info(side);
    const MovementWords w = words(side);
    SqlCondition s{QStringLiteral("SELECT %1, %2 AS %3日期, 商品大类, 商品名称, 商品规格, 商品编码, %4 AS %3数量, "
                                  "%5 AS %3单价, 合计, 已付金额, 欠款金额, %6 AS %3人, 备注%7 FROM %8")
                       .arg(m.partnerColumn, m.dateColumn, w.prefix, w.quantity, w.price, w.person, extraColumns,
                            m.table),
                   {}};
    s += debtRows(side, period, partnerText);
    s += extra;
    s += QStringLiteral(" ORDER BY ID DESC");
    return s;
}

}

Columns columns(Side side)
{
    const MovementWords w = words(side);
    return {Repayment::info(side).partnerColumn, w.prefix + QStringLiteral("日期"), w.prefix + QStringLiteral("数量")};
}

SqlCondition debtMaster(Side side, const PeriodValues &period, const QString &partnerText)
{
    const Repayment::SideInfo m = Repayment::info(side);
    SqlCondition s{QStringLiteral("SELECT %1, round(amount_sum(合计), 4) AS 合计, round(amount_sum(已付金额), 4) AS 已付金额, "
                                  "round(amount_sum(欠款金额), 4) AS 欠款金额 FROM %2")
                       .arg(m.partnerColumn, m.table),
                   {}};
    s += debtRows(side, period, partnerText);
    s += QStringLiteral(" GROUP BY %1 HAVING round(amount_sum(欠款金额), 4) <> 0 ORDER BY 合计 DESC, %1").arg(m.partnerColumn);
    return s;
}

SqlCondition debtDetail(Side side, const PeriodValues &period, const QString &partnerText)
{
    return detailRows(side, period, partnerText, QString(), {});
}

SqlCondition debtDetailOf(Side side, const PeriodValues &period, const QString &partnerText, const QVariant &partner)
{
    const Repayment::SideInfo m = Repayment::info(side);
    return detailRows(side, period, partnerText, QStringLiteral(", ID AS id"),
                      {QStringLiteral(" AND %1 IS ?").arg(m.partnerColumn), {partner}});
}

QStringList debtPartners(Side side)
{
    const Repayment::SideInfo m = Repayment::info(side);
    return Sql::firstColumn((QStringLiteral("SELECT %1 FROM %2") + kOwed
                             + QStringLiteral(" GROUP BY %1 HAVING round(amount_sum(欠款金额), 4) <> 0 ORDER BY %1"))
                                .arg(m.partnerColumn, m.table),
                            {});
}

SqlCondition repayments(Side side, const RepaymentFilter &filter)
{
    const Repayment::SideInfo m = Repayment::info(side);
    const Columns c = columns(side);
    SqlCondition s{QStringLiteral("SELECT ID AS id, PeoHYcode AS %1, HKRQ AS 还款日期, HKJE AS 还款金额, JSR AS 经手人, "
                                  "spmc AS 商品名称, spgg AS 商品规格, spbm AS 商品编码, rq AS %2, djh AS 单据号, "
                                  "bz AS 备注 FROM hkjl WHERE HDLX = ?")
                       .arg(c.partner, c.date),
                   {m.kind}};
    s += PeriodCondition(filter.period, QStringLiteral("HKRQ"));
    const QList<std::pair<QString, QString>> texts = {{QStringLiteral("PeoHYcode"), filter.partner},
                                                      {QStringLiteral("djh"), filter.documentNumber},
                                                      {QStringLiteral("bz"), filter.memo}};
    for (const auto &[column, text] : texts) {
        const QString t = text.trimmed();
        if (!t.isEmpty())
            s += SqlCondition{QStringLiteral(" AND ") + column + kLike, {Sql::containsPattern(t)}};
    }
    s += QStringLiteral(" ORDER BY HKRQ DESC, ID DESC");
    return s;
}

QStringList repaymentPartners(Side side)
{
    return Sql::firstColumn(QStringLiteral("SELECT PeoHYcode FROM hkjl WHERE HDLX = ? AND PeoHYcode IS NOT NULL "
                                           "GROUP BY PeoHYcode ORDER BY PeoHYcode"),
                            {Repayment::info(side).kind});
}

DeleteDecision decideDelete(bool noEdit, qint64 clickedId, const QList<qint64> &selectedIds)
{
    DeleteDecision d;
    if (noEdit) {
        d.refusal = QStringLiteral("您无此权限。");
        d.disableButton = true;
        return d;
    }
    if (clickedId <= 0) {
        d.refusal = QStringLiteral("请指定要删除的记录。");
        return d;
    }
    d.ids = DeleteChoice::targets(DeleteChoice::Rule::SeveralElseClicked, selectedIds, clickedId);
    d.question = DeleteChoice::question(d.ids.size());
    return d;
}

int deleteRepayments(Side side, const QList<qint64> &ids)
{
    const QString kind = Repayment::info(side).kind;
    Sql::Transaction transaction;
    int deleted = 0;
    for (qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM hkjl WHERE ID = ? AND HDLX = ?"), {id, kind});
    transaction.commit();
    return deleted;
}

}
