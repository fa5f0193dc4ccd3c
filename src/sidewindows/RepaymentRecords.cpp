/*
 * Reads and settles the open debts on the supplier (yprk) or customer (ypck) rows. info picks the
 * table and column names for a Mode. The queries list partners that owe, report one partner's
 * state and load that partner's open rows. plan spreads an entered amount over the ticked rows in
 * integer ten-thousandths. pay applies that plan in one transaction and logs each payment in hkjl.
 * A caller's order is openRows, then plan on those rows, then pay with the plan's payments.
 */
#include "RepaymentRecords.h"

#include "DateText.h"
#include "Fields.h"
#include "NumberText.h"
#include "Sql.h"

#include <QSqlQuery>

namespace Repayment {

ModeInfo info(Mode mode)
{
    if (mode == Mode::Supplier)
        return {QStringLiteral("yprk"), QStringLiteral("供货商"), QStringLiteral("入库日期"), QStringLiteral("供货商"),
                QStringLiteral("还供货商款")};
    // Any mode other than Supplier gets the customer values.
    return {QStringLiteral("ypck"), QStringLiteral("客户"), QStringLiteral("出库日期"), QStringLiteral("客户"),
            QStringLiteral("客户还款")};
}

namespace {

// The partner condition and its bound value.
QString partnerCondition(const ModeInfo &m, bool fuzzy)
{
    // Only column names from info are spliced into the SQL text; the partner itself is always
    // bound. A fuzzy search uses a LIKE pattern with backslash as the escape character.
    return fuzzy ? m.partnerColumn + QStringLiteral(" LIKE ? ESCAPE '\\'") : m.partnerColumn + QStringLiteral(" = ?");
}

QVariant partnerValue(const QString &partner, bool fuzzy)
{
    return fuzzy ? QVariant(Sql::containsPattern(partner)) : Sql::text(partner);
}

}

QStringList partnersWithDebt(Mode mode)
{
    const ModeInfo m = info(mode);
    // A summed debt counts only above 0.0000001 or below zero. So a float sum of 0.00000005 is
    // left out, while -0.00000005 is listed.
    QSqlQuery q = Sql::run(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 "
                                          "HAVING sum(欠款金额) > 0.0000001 OR sum(欠款金额) < 0 ORDER BY %1")
                               .arg(m.partnerColumn, m.table));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool anyDebt(Mode mode)
{
    const ModeInfo m = info(mode);
    // Here any sum other than exactly zero counts, so a tiny positive leftover that
    // partnersWithDebt leaves out still makes this true.
    return Sql::scalar(QStringLiteral("SELECT 1 FROM %2 GROUP BY %1 HAVING sum(欠款金额) <> 0 LIMIT 1")
                           .arg(m.partnerColumn, m.table))
        .isValid();
}

PartnerState partnerState(Mode mode, const QString &partner, bool fuzzy)
{
    const ModeInfo m = info(mode);
    QSqlQuery q = Sql::run(QStringLiteral("SELECT sum(欠款金额) FROM %1 WHERE %2 GROUP BY %3")
                               .arg(m.table, partnerCondition(m, fuzzy), m.partnerColumn),
                           {partnerValue(partner, fuzzy)});
    // One group is returned per matched partner; owed keeps the sum of the last group only.
    int groups = 0;
    qint64 owed = 0;
    while (q.next()) {
        ++groups;
        owed = NumberText::toTenThousandths(q.value(0).toDouble());
    }
    if (groups == 0)
        return fuzzy ? PartnerState::Open : PartnerState::Unknown;
    return groups == 1 && owed == 0 ? PartnerState::NoDebt : PartnerState::Open;
}

QList<OpenRow> openRows(Mode mode, const QString &partner, bool fuzzy)
{
    const ModeInfo m = info(mode);
    // Only rows with a nonzero debt are returned, sorted by product code, spec and id; plan pays
    // them in this order.
    QSqlQuery q = Sql::run(QStringLiteral("SELECT id, %1 AS partner, 欠款金额, 已付金额, 合计, 商品名称, 商品规格, "
                                          "商品编码, %2 AS date FROM %3 WHERE %4 AND 欠款金额 <> 0 "
                                          "ORDER BY 商品编码, 商品规格, id")
                               .arg(m.partnerColumn, m.dateColumn, m.table, partnerCondition(m, fuzzy)),
                           {partnerValue(partner, fuzzy)});
    QList<OpenRow> rows;
    while (q.next()) {
        OpenRow r;
        r.id = Fields::integer(q, QStringLiteral("id"));
        r.partner = Fields::text(q, QStringLiteral("partner"));
        // Owed and paid are held as integers in ten-thousandths, so the sums and subtractions in
        // plan and pay stay exact. The total stays a double.
        r.owed = NumberText::toTenThousandths(Fields::number(q, QStringLiteral("欠款金额")));
        r.paid = NumberText::toTenThousandths(Fields::number(q, QStringLiteral("已付金额")));
        r.total = Fields::number(q, QStringLiteral("合计"));
        r.productName = Fields::text(q, QStringLiteral("商品名称"));
        r.productSpec = Fields::text(q, QStringLiteral("商品规格"));
        r.productCode = Fields::text(q, QStringLiteral("商品编码"));
        r.date = Fields::text(q, QStringLiteral("date"));
        rows << r;
    }
    return rows;
}

bool hasNegativeRows(Mode mode, const QString &partner, bool fuzzy)
{
    const ModeInfo m = info(mode);
    return Sql::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND 欠款金额 < 0 LIMIT 1")
                           .arg(m.table, partnerCondition(m, fuzzy)),
                       {partnerValue(partner, fuzzy)})
        .isValid();
}

Plan plan(Mode mode, bool partnersExist, const QList<GridRow> &rows, const QString &amountText)
{
    const ModeInfo m = info(mode);
    Plan p;
    // The checks run in this order, and each refusal returns a Plan with no payments.
    if (!partnersExist) {
        p.refusal = QStringLiteral("没有需要还款的") + m.partnerWord;
        return p;
    }
    if (rows.isEmpty()) {
        p.refusal = QStringLiteral("表格记录为空，不能还款");
        return p;
    }
    const QString text = amountText.trimmed();
    if (text.isEmpty()) {
        p.refusal = QStringLiteral("请输入还款金额");
        p.focusAmount = true;
        return p;
    }
    // A negative amount can only be pasted, and a fifth decimal is below the
    // precision the rows are kept in: neither is an amount that can be paid.
    double amount = 0;
    if (!NumberText::parseAmount(text, &amount) || amount < 0 || !NumberText::hasAtMostFourDecimals(text)) {
        p.refusal = QStringLiteral("还款金额输入有误,应为数字！");
        p.focusAmount = true;
        return p;
    }
    // For example, an amount of 12.5 becomes 125000.
    const qint64 c = NumberText::toTenThousandths(amount);

    qint64 ticked = 0;
    qint64 gridTotal = 0;
    // The grid total counts every row, unticked and negative ones included. The ticked sum also
    // includes ticked rows with negative debts.
    for (const GridRow &r : rows) {
        gridTotal += r.row.owed;
        if (r.ticked)
            ticked += r.row.owed;
    }
    // Ticked rows whose debts add up to zero are refused too, just as if none were ticked.
    if (ticked == 0) {
        p.refusal = QStringLiteral("请勾取需要还款的记录");
        return p;
    }
    if (c > gridTotal) {
        p.refusal = QStringLiteral("您输入的还款金额大于该客户的累计欠款金额")
            + NumberText::general(NumberText::fromTenThousandths(gridTotal)) + QStringLiteral(",请重新输入还款金额");
        p.focusAmount = true;
        return p;
    }
    if (c > ticked) {
        p.refusal = QStringLiteral("您输入的还款金额大于已勾取记录的累计欠款金额")
            + NumberText::general(NumberText::fromTenThousandths(ticked)) + QStringLiteral("，请重新输入还款金额");
        p.focusAmount = true;
        return p;
    }

    // Rows are paid greedily in order, skipping unticked and negative ones; rows owing zero add
    // nothing. For example, with ticked debts of 30000 and 50000 and c = 60000, the payments are
    // 30000 and 30000. The amount always runs out: c is at most the ticked sum, which is at most
    // the sum of the positive ticked debts.
    qint64 rest = c;
    for (const GridRow &r : rows) {
        if (rest == 0)
            break;
        if (!r.ticked || r.row.owed < 0)
            continue;
        const qint64 part = qMin(rest, r.row.owed);
        if (part > 0)
            p.payments << Payment{r.row, part};
        rest -= part;
    }
    return p;
}

void pay(Mode mode, const QList<Payment> &payments, const Receipt &receipt)
{
    const ModeInfo m = info(mode);
    // The commit comes only after every update and insert has succeeded; a throw leaves it
    // unreached.
    Sql::Transaction transaction;
    const QString update = QStringLiteral("UPDATE %1 SET 已付金额 = ?, 欠款金额 = ?, 是否还款 = 0 WHERE id = ?").arg(m.table);
    const QString insert = QStringLiteral("INSERT INTO hkjl(PeoHYcode, HKRQ, HKJE, HDLX, JSR, bz, spmc, spgg, spbm, rq) "
                                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Payment &p : payments) {
        const OpenRow &r = p.row;
        // The new values are computed from the paid and owed figures that openRows read, not
        // reread from the table. The row is also marked with 是否还款 = 0.
        const int changed = Sql::exec(update, {NumberText::fromTenThousandths(r.paid + p.amount),
                                               NumberText::fromTenThousandths(r.owed - p.amount), r.id});
        // Any count other than one means the row is gone, and that stops the whole run.
        if (changed != 1)
            throw Sql::Error(QStringLiteral("row %1 of %2 no longer exists").arg(r.id).arg(m.table), update);
        // Each payment writes one hkjl record with the partner, the receipt date in ISO form, the
        // amount, the mode's kind, the trimmed handler and remark, and the product and date of the
        // row.
        Sql::exec(insert, {Sql::text(r.partner), DateText::iso(receipt.date), NumberText::fromTenThousandths(p.amount),
                           m.kind, Sql::text(receipt.handler.trimmed()), Sql::text(receipt.remark.trimmed()),
                           Sql::text(r.productName), Sql::text(r.productSpec), Sql::text(r.productCode),
                           Sql::text(r.date)});
    }
    transaction.commit();
}

}
