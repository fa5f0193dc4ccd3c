/*
 * Fills the shop tables with random purchases, sales, repayments and income entries drawn from
 * small fixed lists, names the periods to compare over, and compares two statements row by row as
 * text. fill empties the tables and inserts the new rows inside one transaction. rows runs a
 * statement and writes each row as "field=type:value" cells joined by " | "; difference compares
 * the two lists position by position, and agree turns the first difference into the running test's
 * failure. Rows are compared in the order each statement returns them, so a different order counts
 * as a difference.
 */
#include "RandomMovements.h"

#include <QTest>

#include "Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace RandomMovements {

namespace {

// The list must not be empty; each item is drawn with equal chance.
template<typename T>
const T &pick(QRandomGenerator &random, const QList<T> &items)
{
    return items.at(int(random.bounded(int(items.size()))));
}

// Takes a QStringList so a braced list of strings can be passed directly, which the template above
// cannot deduce from.
QString pickText(QRandomGenerator &random, const QStringList &items)
{
    return items.at(int(random.bounded(int(items.size()))));
}

QVariant randomDate(QRandomGenerator &random)
{
    static const QStringList days = {"2023-12-01", "2023-12-31", "2024-01-01", "2024-01-15", "2024-01-31",
                                     "2024-02-01", "2024-02-29", "2024-03-01", "2024-12-31", "2025-01-01"};
    const QString day = pickText(random, days);
    // One draw in eight gives no date, one a time of 23:59:59, one midnight, and the other five
    // the bare day.
    switch (random.bounded(8)) {
    case 0:
        return QVariant(QMetaType::fromType<QString>());
    case 1:
        return day + QStringLiteral(" 23:59:59");
    case 2:
        return day + QStringLiteral(" 00:00:00");
    default:
        return day;
    }
}

double randomQuantity(QRandomGenerator &random)
{
    // Zero, negative (returned) and tiny quantities are all included.
    static const QList<double> quantities = {0, 1, 2, 3, 5, 10, 0.5, 1.25, 0.1, 0.2, 0.00001, 7, -1, -2, -0.5};
    return pick(random, quantities);
}

double randomPrice(QRandomGenerator &random)
{
    static const QList<double> prices = {1, 2.5, 0.1, 0.3, 3.33, 9.99, 12.345, 100, 0.07};
    return pick(random, prices);
}

// Several lists hold the same word in different letter cases or an empty text, for the
// case-insensitive grouping and joins.
const QStringList kClasses = {"文具", "A", "a"};
const QStringList kNames = {"笔", "Pen", "pen", "PEN"};
const QStringList kSpecs = {"", "s", "S"};
const QStringList kCodes = {"c1", "C1", "c2"};
const QStringList kCustomers = {"张三", "zhang", "Zhang", "ZHANG", "", "李"};
const QStringList kOperators = {"wang", "Wang", "li", "超级用户", ""};

void movement(QRandomGenerator &random, bool sale)
{
    const double quantity = randomQuantity(random);
    const double price = randomPrice(random);
    // One movement in ten takes the unit price as its total, so the total need not equal quantity
    // times price.
    const double total = random.bounded(10) == 0 ? price : quantity * price;
    // Only positive totals can owe, one in four of them a third; the paid amount is the total less
    // what is owed.
    const double owed = total > 0 && random.bounded(4) == 0 ? total / 3 : 0;
    // One seller in ten is null, apart from the empty text in kOperators.
    const QVariant seller = random.bounded(10) == 0 ? QVariant(QMetaType::fromType<QString>())
                                                    : QVariant(pickText(random, kOperators));
    const QString sql = sale ? QStringLiteral("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, "
                                              "合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期) "
                                              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             : QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, "
                                              "合计, 已付金额, 欠款金额, 供货商, 入库人, 入库日期) "
                                              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The binds follow the column order; for a purchase the customer pick goes to the supplier
    // column and the seller to the receiving operator.
    Sql::exec(sql, {pickText(random, kClasses), pickText(random, kNames), pickText(random, kSpecs),
                    pickText(random, kCodes), price, quantity, total, total - owed, owed,
                    pickText(random, kCustomers), seller, randomDate(random)});
}

}

void fill(QRandomGenerator &random)
{
    Sql::Transaction transaction;
    for (const char *table : {"ypck", "yprk", "hkjl", "zjsz", "userinfo"})
        Sql::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Only "wang", "li" and "超级用户" have user rows; the other operators join to no name.
    Sql::exec(QStringLiteral("INSERT INTO userinfo(userId, userPass, userName) VALUES('wang', '', '王'), "
                             "('li', '', '李'), ('超级用户', '', '超级用户')"));
    // Each count may be zero, so an empty shop is among the cases.
    const int purchases = int(random.bounded(0, 25));
    for (int i = 0; i < purchases; ++i)
        movement(random, false);
    const int sales = int(random.bounded(0, 40));
    for (int i = 0; i < sales; ++i)
        movement(random, true);
    const int repayments = int(random.bounded(0, 8));
    for (int i = 0; i < repayments; ++i)
        Sql::exec(QStringLiteral("INSERT INTO hkjl(PeoHYcode, HKRQ, HKJE, HDLX, JSR) VALUES(?, ?, ?, ?, ?)"),
                  {pickText(random, kCustomers), randomDate(random), randomPrice(random) * 3,
                   random.bounded(3) == 0 ? QStringLiteral("还供货商款") : QStringLiteral("客户还款"),
                   pickText(random, kOperators)});
    const int entries = int(random.bounded(0, 6));
    for (int i = 0; i < entries; ++i)
        Sql::exec(QStringLiteral("INSERT INTO zjsz(日期, 活动名称, 金额) VALUES(?, ?, ?)"),
                  {randomDate(random), pickText(random, {"经营收入", "经营支出", "日常支出", "其他经营收入"}),
                   randomPrice(random) * (random.bounded(2) ? 1 : -1)});
    transaction.commit();
}

QList<PeriodValues> periods()
{
    QList<PeriodValues> list;
    list.append(PeriodValues{});
    for (const char *year : {"2023", "2024"}) {
        PeriodValues v;
        v.kind = PeriodKind::Year;
        v.monthOrYear = QLatin1String(year);
        list.append(v);
    }
    for (const auto &[year, month] : QList<QPair<QString, QString>>{{"2023", "12"}, {"2024", "1"}, {"2024", "2"}}) {
        PeriodValues v;
        v.kind = PeriodKind::Month;
        v.monthOrYear = month;
        v.yearOfMonth = year;
        list.append(v);
    }
    PeriodValues day;
    day.kind = PeriodKind::Day;
    day.day = QDate(2024, 1, 31);
    list.append(day);
    PeriodValues range;
    range.kind = PeriodKind::Range;
    // A range across the new year, from 15 December to 15 January.
    range.from = QDate(2023, 12, 15);
    range.to = QDate(2024, 1, 15);
    list.append(range);
    return list;
}

QString describe(const PeriodValues &period)
{
    switch (period.kind) {
    case PeriodKind::All:
        return QStringLiteral("all time");
    case PeriodKind::Year:
        return QStringLiteral("year ") + period.monthOrYear;
    case PeriodKind::Month:
        return QStringLiteral("month ") + period.yearOfMonth + QLatin1Char('-') + period.monthOrYear;
    case PeriodKind::Day:
        return QStringLiteral("day ") + period.day.toString(Qt::ISODate);
    case PeriodKind::Range:
        return QStringLiteral("range ") + period.from.toString(Qt::ISODate) + QLatin1Char('/')
            + period.to.toString(Qt::ISODate);
    }
    // Reached only for a kind outside the enumerators.
    return {};
}

namespace {

QString valueText(const QVariant &v)
{
    // Null is tested first, so a null of any type reads "null".
    if (v.isNull())
        return QStringLiteral("null");
    // Doubles keep 17 significant digits so a difference in the last bit shows; other values carry
    // their type name, so the text "3" and the number 3 differ.
    if (v.typeId() == QMetaType::Double)
        return QStringLiteral("real:") + QString::number(v.toDouble(), 'g', 17);
    return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
}

// ASCII letters folded to lower case, as SQLite's NOCASE compares.
QString asciiFolded(QString text)
{
    // Only A to Z are folded; every other character is left as it stands.
    for (QChar &c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

QStringList rows(const SqlCondition &statement, const QStringList &anyCase)
{
    QStringList out;
    // Cells are named by the record's field names, so both statements must name their columns
    // alike to agree.
    Sql::Rows q = Sql::run(statement.sql, statement.binds);
    while (q.next()) {
        QStringList cells;
        const QSqlRecord record = q.record();
        for (int c = 0; c < record.count(); ++c) {
            const QString text = valueText(q.value(c));
            // For anyCase fields the whole cell text is folded, type name included, alike on both
            // sides.
            cells << record.fieldName(c) + QLatin1Char('=')
                    + (anyCase.contains(record.fieldName(c)) ? asciiFolded(text) : text);
        }
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

}

QString difference(const SqlCondition &actual, const SqlCondition &expected, const QStringList &anyCase)
{
    const QStringList a = rows(actual, anyCase);
    const QStringList e = rows(expected, anyCase);
    // The loop runs to the longer list, marking a missing row "(no row)", and returns only the
    // first mismatch with its zero-based row index.
    for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString got = i < a.size() ? a.at(i) : QStringLiteral("(no row)");
        const QString want = i < e.size() ? e.at(i) : QStringLiteral("(no row)");
        if (got != want)
            return QStringLiteral("row %1: %2\n   expected %3").arg(i).arg(got, want);
    }
    return {};
}

bool agree(int round, const QString &what, const SqlCondition &actual, const SqlCondition &expected,
           const QStringList &anyCase)
{
    const QString found = difference(actual, expected, anyCase);
    if (found.isEmpty())
        return true;
    // The failure is recorded without stopping the caller, so the caller checks the result or
    // QTest::currentTestFailed to stop.
    QTest::qFail(qPrintable(QStringLiteral("round %1, %2: %3").arg(round).arg(what, found)), __FILE__, __LINE__);
    return false;
}

}
