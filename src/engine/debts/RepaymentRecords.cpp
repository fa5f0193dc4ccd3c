/*
 * Gives each side its table and column names, reads which partners owe and their open movement
 * rows, works out how a typed amount is spread over the ticked grid rows, and writes that spread.
 * Each statement builds its SQL from info(side), so both sides share one code path. The dialog
 * calls partnerState and openRows to fill the grid, then plan on the grid rows with their ticks.
 * Only a plan without a refusal is passed to pay, which writes the row updates and the hkjl
 * records together in one transaction.
 */
#include "RepaymentRecords.h"

#include "DateText.h"
#include "Fields.h"
#include "Sql.h"

#include <QSqlQuery>

namespace Repayment {

// Side::Purchases maps to the purchase table; every other side value falls through to the sales
// names.
SideInfo info(Side side)
{
    if (side == Side::Purchases)
        return {QStringLiteral("yprk"), QStringLiteral("供货商"), QStringLiteral("入库日期"), QStringLiteral("供货商"),
                QStringLiteral("还供货商款")};
    return {QStringLiteral("ypck"), QStringLiteral("客户"), QStringLiteral("出库日期"), QStringLiteral("客户"),
            QStringLiteral("客户还款")};
}

namespace {

// The partner condition and its bound value.
QString partnerCondition(const SideInfo &m, bool fuzzy)
{
    // Both forms take exactly one bound value. partnerValue must be called with the same fuzzy
    // flag, so that a LIKE gets an escaped contains-pattern and an equality gets the plain text.
    return fuzzy ? m.partnerColumn + QStringLiteral(" LIKE ? ESCAPE '\\'") : m.partnerColumn + QStringLiteral(" = ?");
}

QVariant partnerValue(const QString &partner, bool fuzzy)
{
    return fuzzy ? QVariant(Sql::containsPattern(partner)) : Sql::text(partner);
}

}

// Rows owing nothing add nothing to a partner's sum, so both statements read
// only the owed rows: the partial index ypck_owed / yprk_owed holds them in
// partner order with the owed amount (at a million sales, 0.04 s instead of
// 1.6 s through every row of the table).
QStringList partnersWithDebt(Side side)
{
    const SideInfo m = info(side);
    // The HAVING keeps sums above 0.0000001 or below 0. A sum of 0.00000005 drops the partner,
    // while -0.00000005 keeps it, because returns that exceed the debt stay listed.
    return Sql::firstColumn(QStringLiteral("SELECT %1 FROM %2 WHERE 欠款金额 <> 0 GROUP BY %1 "
                                           "HAVING amount_sum(欠款金额) > 0.0000001 OR amount_sum(欠款金额) < 0 ORDER BY %1")
                                .arg(m.partnerColumn, m.table));
}

bool anyDebt(Side side)
{
    const SideInfo m = info(side);
    // A valid scalar means at least one partner group has a sum other than exactly 0; unlike
    // partnersWithDebt, no tolerance is applied here.
    return Sql::scalar(QStringLiteral("SELECT 1 FROM %2 WHERE 欠款金额 <> 0 GROUP BY %1 HAVING amount_sum(欠款金额) <> 0 LIMIT 1")
                           .arg(m.partnerColumn, m.table))
        .isValid();
}

PartnerState partnerState(Side side, const QString &partner, bool fuzzy)
{
    const SideInfo m = info(side);
    // Grouping by the partner column makes each result row one distinct partner. A fuzzy text
    // matching three names yields three groups.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT amount_sum_text(欠款金额) FROM %1 WHERE %2 GROUP BY %3")
                               .arg(m.table, partnerCondition(m, fuzzy), m.partnerColumn),
                           {partnerValue(partner, fuzzy)});
    int groups = 0;
    Amount owed;
    while (q.next()) {
        ++groups;
        // owed keeps only the last group's sum; it is read only when there was a single group.
        owed = Amount::fromVariant(q.value(0));
    }
    // A fuzzy search with no match still counts as Open, and the grid then shows no rows. Only the
    // exact mode reports Unknown.
    if (groups == 0)
        return fuzzy ? PartnerState::Open : PartnerState::Unknown;
    // Two matched partners whose sums are both 0 still give Open; NoDebt needs exactly one group.
    return groups == 1 && owed.isZero() ? PartnerState::NoDebt : PartnerState::Open;
}

QList<OpenRow> openRows(Side side, const QString &partner, bool fuzzy)
{
    const SideInfo m = info(side);
    // Negative owed rows are included here. plan later skips them when paying, but gridTotal
    // counts them.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT id, %1 AS partner, 欠款金额, 已付金额, 合计, 商品名称, 商品规格, "
                                          "商品编码, %2 AS date FROM %3 WHERE %4 AND 欠款金额 <> 0 "
                                          "ORDER BY 商品编码, 商品规格, id")
                               .arg(m.partnerColumn, m.dateColumn, m.table, partnerCondition(m, fuzzy)),
                           {partnerValue(partner, fuzzy)});
    QList<OpenRow> rows;
    while (q.next()) {
        OpenRow r;
        r.id = Fields::integer(q, QStringLiteral("id"));
        r.partner = Fields::text(q, QStringLiteral("partner"));
        r.owed = Amount::fromDouble(Fields::number(q, QStringLiteral("欠款金额")));
        r.paid = Amount::fromDouble(Fields::number(q, QStringLiteral("已付金额")));
        r.total = Fields::number(q, QStringLiteral("合计"));
        r.productName = Fields::text(q, QStringLiteral("商品名称"));
        r.productSpec = Fields::text(q, QStringLiteral("商品规格"));
        r.productCode = Fields::text(q, QStringLiteral("商品编码"));
        r.date = Fields::text(q, QStringLiteral("date"));
        rows << r;
    }
    return rows;
}

bool hasNegativeRows(Side side, const QString &partner, bool fuzzy)
{
    const SideInfo m = info(side);
    return Sql::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND 欠款金额 < 0 LIMIT 1")
                           .arg(m.table, partnerCondition(m, fuzzy)),
                       {partnerValue(partner, fuzzy)})
        .isValid();
}

// A debt row of 100 and a return row of -30 give a grid total of 70.
Amount gridTotal(const QList<OpenRow> &rows)
{
    AmountSum sum;
    for (const OpenRow &r : rows)
        sum.add(r.owed);
    return sum.total().rounded(4);
}

Plan plan(Side side, bool partnersExist, const QList<GridRow> &rows, const QString &amountText)
{
    const SideInfo m = info(side);
    Plan p;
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
    // A negative amount can only be pasted, and is no amount that can be paid.
    const std::optional<Amount> typed = Amount::parse(text);
    if (!typed || typed->sign() < 0) {
        p.refusal = QStringLiteral("还款金额输入有误,应为数字！");
        p.focusAmount = true;
        return p;
    }
    const Amount c = typed->rounded(6);

    Amount ticked;
    // Ticked negative rows lower this sum even though the allocation below skips them.
    for (const GridRow &r : rows)
        if (r.ticked)
            ticked += r.row.owed.rounded(4);
    QList<OpenRow> shown;
    for (const GridRow &r : rows)
        shown << r.row;
    const Amount g = gridTotal(shown);
    // Ticked rows whose owed amounts cancel out, such as 50 and -50, are refused here just as if
    // none were ticked.
    if (ticked.isZero()) {
        p.refusal = QStringLiteral("请勾取需要还款的记录");
        return p;
    }
    // The amount is compared by its display text first, so an amount that displays the same as the
    // total passes even if it is exactly a little larger.
    if (c.toDisplayText() != g.toDisplayText() && c > g) {
        p.refusal = QStringLiteral("您输入的还款金额大于该客户的累计欠款金额") + g.toDisplayText()
            + QStringLiteral(",请重新输入还款金额");
        p.focusAmount = true;
        return p;
    }
    if (c.toDisplayText() != ticked.toDisplayText() && c > ticked) {
        p.refusal = QStringLiteral("您输入的还款金额大于已勾取记录的累计欠款金额") + ticked.toDisplayText()
            + QStringLiteral("，请重新输入还款金额");
        p.focusAmount = true;
        return p;
    }

    static const Amount tolerance = *Amount::parse(QStringLiteral("0.000001"));
    Amount rest = c;
    for (const GridRow &r : rows) {
        // The loop stops once the amount is used up; later ticked rows get no Payment.
        if (rest.isZero())
            break;
        const Amount m = r.row.owed.rounded(4);
        if (!r.ticked || m.sign() < 0)
            continue;
        Payment payment{r.row, {}, {}, {}};
        // Example: amount 100 with ticked rows owing 60 and 50 pays 60 in full and leaves 40, then
        // pays 40 of the 50 with newOwed 10. Example: 49.9999995 against 50 is within the
        // tolerance, so the row is paid as 50 and rest becomes -0.0000005.
        if (rest.abs() > m.abs() || (rest - m).abs() <= tolerance) {
            payment.amount = m;
            payment.newOwed = Amount();
            rest -= m;
            // An amount short of the row by up to a millionth pays it wholly
            // and leaves nothing to pay; it never pays a negative part of the next.
            if (rest.sign() < 0)
                rest = Amount();
        } else {
            payment.amount = rest;
            payment.newOwed = (m - rest).rounded(4);
            rest = Amount();
        }
        payment.newPaid = (r.row.paid + payment.amount).rounded(4);
        // If any of a row's three amounts cannot be stored, the plan is refused and the payments
        // already built are cleared, so a refusal never carries a partial plan.
        for (const auto &[value, what] : {std::pair{payment.amount, QStringLiteral("还款金额")},
                                          std::pair{payment.newPaid, QStringLiteral("已付金额")},
                                          std::pair{payment.newOwed, QStringLiteral("欠款金额")}})
            if (!value.isStorable()) {
                p.refusal = Amount::notStorableMessage(what);
                p.focusAmount = true;
                p.payments.clear();
                return p;
            }
        p.payments << payment;
    }
    return p;
}

QString receiptDateRefusal(const QString &dateText, const QDate &date)
{
    return DateText::entryRefusal(QStringLiteral("还款日期"), dateText, date);
}

void pay(Side side, const QList<Payment> &payments, const Receipt &receipt)
{
    const SideInfo m = info(side);
    Sql::Transaction transaction;
    // Each paid row's tick flag is reset along with its new amounts.
    const QString update = QStringLiteral("UPDATE %1 SET 已付金额 = ?, 欠款金额 = ?, 是否还款 = 0 WHERE id = ?").arg(m.table);
    const QString insert = QStringLiteral("INSERT INTO hkjl(PeoHYcode, HKRQ, HKJE, HDLX, JSR, bz, spmc, spgg, spbm, rq) "
                                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Payment &p : payments) {
        const OpenRow &r = p.row;
        // A count other than 1 means the row is gone. Throwing before commit leaves the earlier
        // updates and inserts of this pay unwritten.
        const int changed = Sql::exec(update, {p.newPaid.toDouble(), p.newOwed.toDouble(), r.id});
        if (changed != 1)
            throw Sql::Error(QStringLiteral("row %1 of %2 no longer exists").arg(r.id).arg(m.table), update);
        // Each hkjl record carries its own row's partner and product, so a fuzzy grid covering
        // several partners writes the right name for each payment.
        Sql::exec(insert, {Sql::text(r.partner), DateText::iso(receipt.date), p.amount.toDouble(),
                           m.kind, Sql::text(receipt.handler.trimmed()), Sql::text(receipt.remark.trimmed()),
                           Sql::text(r.productName), Sql::text(r.productSpec), Sql::text(r.productCode),
                           Sql::text(r.date)});
    }
    transaction.commit();
}

}
