/*
 * Validates, stores and searches the rows of the income and expense table zjsz. check turns the
 * typed fields into a signed amount, and add and update then write that amount together with the
 * partner name inside one Sql::Transaction, so a failed write leaves neither. The list and search
 * functions do not run anything; they return SqlCondition values (text plus binds) for the caller
 * to run. searchStatement either lists rows or, when totals apply, groups them by activity. Income
 * and expense are told apart only by words inside the activity text.
 */
#include "IncomeRecords.h"

#include "Amount.h"
#include "DateText.h"
#include "NumberText.h"
#include "PartnerNames.h"
#include "Sql.h"

#include <QSqlQuery>

namespace IncomeRecords {

namespace {

// The seven columns of every entry list, shared by allEntries and searchStatement so both give
// rows of the same shape.
const QString kListColumns = QStringLiteral("SELECT ID, 日期, 活动名称, 往来单位, 金额, 经手人, 备注 FROM zjsz");
// Newest means highest ID first; the date only orders rows of equal ID.
const QString kNewestFirst = QStringLiteral(" ORDER BY ID DESC, 日期 DESC");

// A fragment matching rows whose column contains the text; the ESCAPE clause makes a backslash in
// the bound pattern the escape character.
SqlCondition contains(const QString &column, const QString &text)
{
    return {QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'"), {Sql::containsPattern(text)}};
}

// An empty partner registers nothing; any other is added as kind Other when missing, inside the
// caller's transaction.
void storePartner(const QString &partner)
{
    if (!partner.isEmpty())
        PartnerNames::addIfMissing(PartnerNames::Kind::Other, partner);
}

// The six binds in the column order of both the INSERT and the UPDATE: the ISO date, then the
// trimmed texts around the signed amount. update appends the id after them.
QVariantList values(const Entry &entry, double amount)
{
    return {entry.date.toString(Qt::ISODate), Sql::text(entry.activity.trimmed()), Sql::text(entry.partner.trimmed()),
            amount, Sql::text(entry.operatorName.trimmed()), Sql::text(entry.memo.trimmed())};
}

}

// Any occurrence counts, so "房租(经营支出)" is an expense wherever 支出 stands in the text.
bool isExpense(const QString &activity)
{
    return activity.contains(QStringLiteral("支出"));
}

QString check(const Entry &entry, double *amount)
{
    const QString activity = entry.activity.trimmed();
    // The field's prompt text counts as no activity.
    if (activity.isEmpty() || activity == QStringLiteral("新增或选择活动名点右边放大镜"))
        return QStringLiteral("活动名称不能为空！");
    if (entry.dateText.trimmed().isEmpty())
        return QStringLiteral("日期不能为空！");
    // A date box holding no date is refused, never stored as another date.
    if (!entry.date.isValid())
        return DateText::entryRefusal(QStringLiteral("日期"), entry.dateText, entry.date);
    const QString amountText = entry.amountText.trimmed();
    // The sign comes from the activity, so a typed sign is no amount.
    const std::optional<Amount> value = Amount::parse(amountText);
    // "-5" parses but is refused, since an expense gets its minus sign from the activity below.
    if (!value || amountText.startsWith(QLatin1Char('-')) || amountText.startsWith(QLatin1Char('+')))
        return QStringLiteral("金额有误,应为数字！");
    if (!value->isStorable())
        return Amount::notStorableMessage(QStringLiteral("金额"));
    // A null amount only skips the output. For example, "房租(经营支出)" with "120" yields -120.
    if (amount)
        *amount = (isExpense(activity) ? -*value : *value).toDouble();
    return {};
}

QString shownAmount(const QString &activity, double stored)
{
    const double shown = isExpense(activity) ? -stored : stored;
    // shown == 0 folds the -0.0 that negating an expense's stored 0 gives into 0, so no minus sign
    // is shown.
    return NumberText::general(shown == 0 ? 0.0 : shown);
}

qint64 add(const Entry &entry, double amount)
{
    // The transaction opens before the partner is stored, so a throwing insert also rolls back a
    // newly added partner name.
    Sql::Transaction transaction;
    storePartner(entry.partner.trimmed());
    Sql::Rows q = Sql::run(QStringLiteral("INSERT INTO zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 备注) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           values(entry, amount));
    const qint64 id = q.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

bool update(qint64 id, const Entry &entry, double amount)
{
    Sql::Transaction transaction;
    storePartner(entry.partner.trimmed());
    QVariantList binds = values(entry, amount);
    binds << id;
    const int changed = Sql::exec(QStringLiteral("UPDATE zjsz SET 日期 = ?, 活动名称 = ?, 往来单位 = ?, 金额 = ?, "
                                                 "经手人 = ?, 备注 = ? WHERE ID = ?"),
                                  binds);
    // Zero changed rows means no entry has that id; returning before commit drops the partner
    // registration as well.
    if (changed == 0)
        return false; // the transaction rolls back the partner too
    transaction.commit();
    return true;
}

int remove(const QList<qint64> &ids)
{
    Sql::Transaction transaction;
    int deleted = 0;
    // Each id is deleted on its own, and ids with no row add 0, so the count can be below
    // ids.size().
    for (qint64 id : ids)
        deleted += Sql::exec(QStringLiteral("DELETE FROM zjsz WHERE ID = ?"), {id});
    transaction.commit();
    return deleted;
}

SqlCondition allEntries(bool ownOnly, const QString &operatorName)
{
    // Without ownOnly there is no WHERE at all, only the ordering.
    SqlCondition s{kListColumns, {}};
    if (ownOnly)
        s += SqlCondition{QStringLiteral(" WHERE 经手人 = ?"), {operatorName}};
    s += kNewestFirst;
    return s;
}

bool showsTotals(const Search &search)
{
    // Activity and ActivityType searches always list rows, even with totals set.
    return search.totals && (search.kind == Kind::Income || search.kind == Kind::Expense || search.kind == Kind::Both);
}

SqlCondition searchStatement(const Search &search)
{
    // Every later fragment begins with " AND ", which is why both final statements open with WHERE
    // (1=1).
    SqlCondition c = PeriodCondition(search.period, QStringLiteral("日期"));
    if (!search.partner.trimmed().isEmpty())
        c += contains(QStringLiteral("往来单位"), search.partner.trimmed());
    if (!search.operatorName.trimmed().isEmpty())
        c += contains(QStringLiteral("经手人"), search.operatorName.trimmed());
    switch (search.kind) {
    case Kind::Income:
        // Income matches 收入 or 存入 anywhere in the activity text.
        c += SqlCondition{QStringLiteral(" AND (活动名称 LIKE ? OR 活动名称 LIKE ?)"),
                          {QStringLiteral("%收入%"), QStringLiteral("%存入%")}};
        break;
    case Kind::Expense:
        c += SqlCondition{QStringLiteral(" AND 活动名称 LIKE ?"), {QStringLiteral("%支出%")}};
        break;
    case Kind::Both:
        break;
    case Kind::Activity:
        c += contains(QStringLiteral("活动名称"), search.activity.trimmed());
        break;
    case Kind::ActivityType:
        // The type is matched inside 活动名称, since an entry carries its type in its name text, as
        // "(经营支出)".
        c += contains(QStringLiteral("活动名称"), search.activityType.trimmed());
        break;
    }
    if (search.ownOnly)
        c += SqlCondition{QStringLiteral(" AND 经手人 = ?"), {search.currentUser}};

    // One row per distinct activity text, so "房租(经营支出)" and "水费(经营支出)" give two sums.
    if (showsTotals(search))
        return SqlCondition{QStringLiteral("SELECT 活动名称, amount_sum(金额) AS 金额 FROM zjsz WHERE (1=1)"), {}} + c
            + SqlCondition{QStringLiteral(" GROUP BY 活动名称"), {}};
    return SqlCondition{kListColumns + QStringLiteral(" WHERE (1=1)"), {}} + c + SqlCondition{kNewestFirst, {}};
}

QString totalsTitle(const PeriodValues &period)
{
    QString label;
    switch (period.kind) {
    case PeriodKind::Day:
        label = period.day.toString(Qt::ISODate);
        break;
    case PeriodKind::Month:
        // toInt drops a leading zero: "05" gives "5月".
        label = QString::number(period.monthOrYear.trimmed().toInt()) + QStringLiteral("月");
        break;
    case PeriodKind::Year:
        label = period.monthOrYear.trimmed() + QStringLiteral("年");
        break;
    case PeriodKind::Range:
        label = period.from.toString(Qt::ISODate) + QStringLiteral("至") + period.to.toString(Qt::ISODate);
        break;
    case PeriodKind::All:
        // All time gives an empty label, so the title is just "金额".
        break;
    }
    return label + QStringLiteral("金额");
}

QStringList partnerChoices()
{
    // UNION merges registered partners of kind Other with names typed into entries, without
    // duplicates; empty names are left out.
    return Sql::firstColumn(QStringLiteral("SELECT peocode FROM khghs WHERE peotype = ? "
                                           "UNION SELECT 往来单位 FROM zjsz WHERE 往来单位 <> ''"),
                            {PartnerNames::kindCode(PartnerNames::Kind::Other)});
}

}
