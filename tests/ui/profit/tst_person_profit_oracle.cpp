// The profit pages' statements against the ones they replaced, which read
// every sale into memory and costed each sale through its own copy of the
// unit-cost table: on random small shops (returns, zero quantities, names
// that differ only in case, sales on month and year edges, every period kind
// and filter) the figures must agree to the last bit.
#include "Amount.h"
#include "PersonProfitQuery.h"
#include "PersonProfitRun.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "UnitCostQuery.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <QtTest>

namespace {

using PersonProfitQuery::Grouping;
using PersonProfitQuery::Request;

// ---- the former statements, kept as they were
namespace Former {

SqlCondition like(const QString &column, const QString &text)
{
    // A box that is empty after trimming adds no condition. Otherwise it adds one LIKE with
    // backslash as the escape character and one bound value built by Sql::containsPattern.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return {QStringLiteral(" and %1 like ? escape '\\'").arg(column), {Sql::containsPattern(t)}};
}

SqlCondition productFilter(const Request &r, const QString &alias)
{
    // An empty alias leaves the columns bare for the inner select on ypck; "spxx" qualifies them
    // inside the cost table.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return like(p + "商品大类", r.productClass) + like(p + "商品名称", r.productName) + like(p + "商品规格", r.productSpec)
        + like(p + "商品编码", r.productCode);
}

SqlCondition personFilter(const Request &r)
{
    // everyone ignores the customer and seller boxes, which is what the two shortcut requests
    // check.
    if (r.everyone)
        return {};
    return like("客户", r.customer) + like("出库人", r.seller);
}

SqlCondition costJoin(const Request &r, const QString &alias)
{
    // The cost table is limited to the request's period on both purchase and sale dates and to its
    // person filter.
    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = PeriodCondition(r.period, "入库日期");
    o.periodEndIn = PeriodEndCondition(r.period, "入库日期");
    o.periodOut = PeriodCondition(r.period, "出库日期");
    o.salesFilter = personFilter(r);
    SqlCondition s{" left join (", {}};
    s += UnitCostQuery(o).costTable(productFilter(r, "spxx"));
    // Left-joined on the product keys, so a sale of a product never bought gets a null unit cost.
    s += ") as spcb on " + UnitCostQuery::keysEqual(alias, "spcb");
    return s;
}

SqlCondition sales(const Request &r, const QString &columns)
{
    // "where 1=1" lets every condition that follows begin with "and".
    SqlCondition s{QString("select %1 from ypck where 1=1").arg(columns), {}};
    s += productFilter(r, {}) + personFilter(r) + PeriodCondition(r.period, "出库日期");
    return s;
}

SqlCondition master(const Request &r)
{
    const bool customers = r.grouping == Grouping::Customer;
    const QString person = customers ? "客户" : "出库人";
    const QString profit = PersonProfitQuery::profitField(r.grouping);
    SqlCondition s;
    if (customers)
        s.sql = "select zb.客户 as 客户, zb.销售数量合计, zb.销售金额合计, zb.销售成本, zb.客户利润,"
                " khghs.PeoTel as 联系电话, khghs.Peomobil as 手机, khghs.PeoCompanyname as 公司名,"
                " khghs.PeoAddr as 地址 from (";
    else
        s.sql = "select zb.出库人 as 员工, zb.销售数量合计, zb.销售金额合计, zb.销售成本, zb.员工利润,"
                " userinfo.userName as 员工名 from (";
    // Quantity and amount sums are rounded to 3 places, while cost and profit sums are not.
    s.sql += QString("select lr.%1, round(amount_sum(lr.出库数量), 3) as 销售数量合计,"
                     " round(amount_sum(lr.合计), 3) as 销售金额合计,"
                     " amount_sum(lr.出库数量 * spcb.单件成本) as 销售成本,"
                     " amount_sum(lr.合计 - lr.出库数量 * spcb.单件成本) as %2 from (")
                 .arg(person, profit);
    s += sales(r, person + ", 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计");
    s += ") as lr";
    s += costJoin(r, "lr");
    s += QString(" group by lr.%1) as zb").arg(person);
    // Customers are ordered by profit descending, then by name, and take their contact columns
    // from KhGHS rows of Peotype '1'. Employees are ordered by id descending and take their name
    // from userinfo.
    if (customers)
        s += " left join (select * from KhGHS where Peotype = '1') as khghs on zb.客户 = khghs.Peocode"
             " order by zb.客户利润 desc, zb.客户";
    else
        s += " left join userinfo on zb.出库人 = userinfo.userId order by zb.出库人 desc";
    return s;
}

SqlCondition detail(const Request &r)
{
    const bool customers = r.grouping == Grouping::Customer;
    SqlCondition s;
    s.sql = customers ? "select mx.客户, " : "select mx.出库人 as 员工, ";
    s.sql += "mx.商品大类, mx.商品名称, mx.商品规格, mx.商品编码, mx.出库日期 as 出货日期,"
             " mx.出库数量 as 出货数量, mx.出库单价 as 出货单价, mx.合计 as 出货合计,"
             " spcb.单件成本 * mx.出库数量 as 销售成本, mx.合计 - spcb.单件成本 * mx.出库数量 as 利润,"
             " mx.已付金额, mx.欠款金额, ";
    s.sql += customers ? "mx.出库人 as 出货人, " : "mx.客户 as 客户, ";
    s.sql += "mx.备注 from (";
    s += sales(r, "*");
    s += ") as mx";
    s += costJoin(r, "mx");
    // Sorting by date and then by id gives every sale a fixed place, which the row-by-row
    // comparison relies on.
    s += " order by mx.出库日期 desc, mx.id desc";
    return s;
}

}

struct Table
{
    // Field names in the order of the statement's result, followed by the rows in the order they
    // were returned.
    QStringList fields;
    QList<QVariantList> rows;
};

Table read(const SqlCondition &statement)
{
    Sql::Rows q = Sql::run(statement.sql, statement.binds);
    Table t;
    // The field names come from the record before the first next, so an empty result still has its
    // fields.
    for (int c = 0; c < q.record().count(); ++c)
        t.fields << q.record().fieldName(c);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < t.fields.size(); ++c)
            row << q.value(c);
        t.rows << row;
    }
    return t;
}

// Equal as SQLite returned them: same type class and, for numbers, the same
// double bit for bit.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // A null equals only another null.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Text never equals a number, so "1" and 1 count as different.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.typeId() == b.typeId() && a.toString() == b.toString();
    // Otherwise the type and the double must match exactly. For example 0.1 + 0.2 and 0.3 differ,
    // and an integer 3 differs from the double 3.0 by type.
    return a.typeId() == b.typeId() && a.toDouble() == b.toDouble();
}

QString describe(const QVariantList &row)
{
    QStringList parts;
    for (const QVariant &v : row)
        parts << (v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble(), 'g', 17) + "|" + v.toString());
    return parts.join(", ");
}

// Rows compared in order; a column in caseFree compares its text without
// regard to case (which spelling names a group is the database's choice).
QString difference(const Table &expected, const Table &actual, const QStringList &caseFree = {})
{
    // The field names and their order must match before any value is compared.
    if (expected.fields != actual.fields)
        return "fields " + expected.fields.join(",") + " / " + actual.fields.join(",");
    if (expected.rows.size() != actual.rows.size())
        return QString("%1 rows expected, %2 found").arg(expected.rows.size()).arg(actual.rows.size());
    for (int r = 0; r < expected.rows.size(); ++r)
        for (int c = 0; c < expected.fields.size(); ++c) {
            const QVariant &e = expected.rows[r][c];
            const QVariant &a = actual.rows[r][c];
            const bool same = caseFree.contains(expected.fields[c])
                ? e.toString().compare(a.toString(), Qt::CaseInsensitive) == 0
                : sameValue(e, a);
            if (!same)
                return QString("row %1 column %2: %3 / %4").arg(r).arg(expected.fields[c], describe(expected.rows[r]),
                                                                       describe(actual.rows[r]));
        }
    return {};
}

// A small shop of random movements around the edges of months and years.
void fillShop(QRandomGenerator &random)
{
    // One entry carries a time of day, so a Day period has to match it by its date.
    const QStringList days = {"2025-12-31", "2026-01-01", "2026-01-31", "2026-02-01", "2026-07-31",
                              "2026-08-01", "2026-08-15", "2026-08-31", "2026-08-31 18:30:00", "2026-09-01"};
    struct Product { const char *cls, *name, *spec, *code; };
    // Cola and cola differ only in case, as several customers and sellers do, which tests how the
    // groups merge spellings.
    const Product products[] = {{"饮料", "Cola", "", "C1"}, {"饮料", "cola", "", "c1"}, {"零食", "薯片", "大", "S1"},
                                {"零食", "薯片", "小", "S2"}, {"日用", "纸巾", "", "Z1"}};
    const QStringList customers = {"张", "张三", "Ann", "ann", "ANN", "李"};
    const QStringList sellers = {"小王", "Wang", "wang", "超级用户"};
    // Zero and negative quantities are included. A zero quantity stores unit price 0 instead of
    // dividing by it.
    const double quantities[] = {1, 2, 3.5, 10, 0, -1, -2.5, 0.12345};
    auto pick = [&random](int n) { return int(random.bounded(n)); };
    auto price = [&random] { return double(random.bounded(1, 20000)) / 100.0; };
    auto product = [&](int i) { return products[i]; };

    // bounded(12) gives 0 to 11, so there are 4 to 15 purchases.
    const int purchases = 4 + pick(12);
    for (int i = 0; i < purchases; ++i) {
        const Product p = product(pick(4)); // 纸巾 is never bought
        const double q = quantities[pick(8)];
        const double total = q * price();
        Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额,"
                  " 入库日期, 供货商, 入库人) VALUES(?, ?, ?, ?, ?, ?, ?, ?, 0, ?, '供', '超级用户')",
                  {p.cls, p.name, p.spec, p.code, q, q == 0 ? 0.0 : total / q, total, total, days[pick(days.size())]});
    }
    // Now and then purchase figures as text, and later edits and deletes of
    // purchases: the all-time run reads its purchase sums from the running
    // totals per product, which must give what the rows give.
    if (pick(2) == 0)
        Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额,"
                  " 入库日期, 供货商, 入库人) VALUES('零食', '薯片', '大', 'S1', ?, 0, ?, 0, 0, '2026-08-01', '供', '超级用户')",
                  {QStringList{"3", "2.5", "", "x"}[pick(4)], QStringList{"12.5", "7", "", "-3"}[pick(4)]});
    // Doubles the first purchase's total and replaces its quantity, then deletes the last
    // purchase.
    if (pick(2) == 0) {
        Sql::exec("UPDATE yprk SET 入库数量 = ?, 合计 = 合计 * 2 WHERE ID = (SELECT min(ID) FROM yprk)",
                  {quantities[pick(8)]});
        Sql::exec("DELETE FROM yprk WHERE ID = (SELECT max(ID) FROM yprk)");
    }
    // Between 6 and 25 sales.
    const int sales = 6 + pick(20);
    for (int i = 0; i < sales; ++i) {
        const Product p = product(pick(5));
        const double q = quantities[pick(8)];
        const double total = q * price();
        // One sale in three is half paid, so owed amounts are not always zero.
        const double paid = pick(3) == 0 ? total / 2 : total;
        Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额,"
                  " 出库日期, 客户, 出库人, 备注) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')",
                  {p.cls, p.name, p.spec, p.code, q, q == 0 ? 0.0 : total / q, total, paid, total - paid,
                   days[pick(days.size())], customers[pick(customers.size())], sellers[pick(sellers.size())]});
    }
    // Now and then a sale whose quantity is text, as an import may leave it:
    // SQLite's text-to-number rules then decide its figures.
    if (pick(4) == 0)
        Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额,"
                  " 出库日期, 客户, 出库人, 备注) VALUES('饮料', 'COLA', '', 'C1', '', 0, '', 0, 0, '2026-08-01', 'ann', 'wang', '')");
    // One customer partner and one user, so the master statements' joins have a row to find.
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype, PeoTel) VALUES('张', '1', '555-1')");
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName) VALUES('小王', '', '王小二')");
}

QList<std::pair<QString, Request>> requests()
{
    QList<std::pair<QString, Request>> out;
    // Each named change is applied once per grouping. The 13 changes below therefore give 26
    // requests.
    auto add = [&out](const QString &name, const std::function<void(Request &)> &change) {
        for (Grouping g : {Grouping::Customer, Grouping::Employee}) {
            Request r;
            r.grouping = g;
            change(r);
            out.append({name + (g == Grouping::Customer ? " / customers" : " / employees"), r});
        }
    };
    add("all time", [](Request &) {});
    add("day with a time of day", [](Request &r) {
        r.period.kind = PeriodKind::Day;
        r.period.day = QDate(2026, 8, 31);
    });
    add("month", [](Request &r) {
        r.period.kind = PeriodKind::Month;
        r.period.monthOrYear = "8";
        r.period.yearOfMonth = "2026";
    });
    add("January", [](Request &r) {
        r.period.kind = PeriodKind::Month;
        r.period.monthOrYear = "1";
        r.period.yearOfMonth = "2026";
    });
    add("year", [](Request &r) {
        r.period.kind = PeriodKind::Year;
        r.period.monthOrYear = "2026";
    });
    add("range over the new year", [](Request &r) {
        r.period.kind = PeriodKind::Range;
        r.period.from = QDate(2025, 12, 31);
        r.period.to = QDate(2026, 1, 31);
    });
    add("customer and seller", [](Request &r) {
        r.customer = "an";
        r.seller = "wa";
    });
    add("shortcut ignores the boxes", [](Request &r) {
        r.customer = "an";
        r.everyone = true;
    });
    add("product boxes", [](Request &r) {
        r.productClass = "饮";
        r.productName = "COL";
    });
    add("spec and code", [](Request &r) {
        r.productSpec = "大";
        r.productCode = "s";
    });
    add("product class in a month", [](Request &r) {
        r.period.kind = PeriodKind::Month;
        r.period.monthOrYear = "8";
        r.period.yearOfMonth = "2026";
        r.productClass = "饮";
    });
    add("product name and customer", [](Request &r) {
        r.productName = "cOLA";
        r.customer = "an";
    });
    add("shortcut with a product class", [](Request &r) {
        r.productClass = "零";
        r.customer = "an";
        r.everyone = true;
    });
    return out;
}

}

class TestProfitOracle : public QObject
{
    Q_OBJECT
private slots:
    void sameFiguresAsBefore();
};

void TestProfitOracle::sameFiguresAsBefore()
{
    RecordingMessages messages;
    // Counts master rows whose run returned footer sums, checked at the end.
    int fastSums = 0;
    // 25 fixed seeds, so any failure repeats exactly with the same seed.
    for (quint32 seed = 1; seed <= 25; ++seed) {
        // A fresh database for each seed.
        TestDatabase db;
        QVERIFY(db.isOpen());
        QRandomGenerator random(seed);
        fillShop(random);
        for (const auto &[name, request] : requests()) {
            const QString where = QString("seed %1, %2: ").arg(seed).arg(name);
            const QString link = PersonProfitQuery::linkField(request.grouping);
            const Table formerMaster = read(Former::master(request));
            const Table formerDetail = read(Former::detail(request));
            const PersonProfitRun run(request);
            const Table master = read(run.master());
            // The grouping column is compared without case, because which spelling names a merged
            // group is left to the database.
            QString diff = difference(formerMaster, master, {link});
            QVERIFY2(diff.isEmpty(), qPrintable(where + "master " + diff));
            // The print reads every sale again.
            diff = difference(formerDetail, read(run.detail()));
            QVERIFY2(diff.isEmpty(), qPrintable(where + "detail " + diff));

            // A master row's sales: the former rows of that person, in any
            // spelling of the name, as the group adds them up.
            const int linkColumn = int(formerDetail.fields.indexOf(link));
            for (const QVariantList &row : master.rows) {
                Table expected{formerDetail.fields, {}};
                for (const QVariantList &sale : formerDetail.rows)
                    if (sale[linkColumn].toString().compare(row[0].toString(), Qt::CaseInsensitive) == 0)
                        expected.rows << sale;
                Table actual = read(run.detailOf(row[0]));
                // The list's own statement for reading pages: the same rows.
                diff = difference(actual, read(run.detailRowsOf(row[0])));
                QVERIFY2(diff.isEmpty(), qPrintable(where + "rows of " + row[0].toString() + ": " + diff));
                // id must be the last field of the per-person detail. It is taken off the fields
                // and off every row, so the rest compares with the former detail, and the ids are
                // kept for the key check.
                QCOMPARE(actual.fields.takeLast(), QString("id"));
                QVariantList ids;
                for (QVariantList &sale : actual.rows)
                    ids << sale.takeLast();
                diff = difference(expected, actual);
                QVERIFY2(diff.isEmpty(), qPrintable(where + "sales of " + row[0].toString() + ": " + diff));

                // The list reads its keys alone: the same rows in the same order.
                QVariantList keys;
                // The key statement must return the same ids in the same order as the full rows.
                for (const QVariantList &key : read(run.detailKeysOf(row[0])).rows)
                    keys << key[0];
                QVERIFY2(keys == ids, qPrintable(where + "keys of " + row[0].toString()));
                // Its footers, where the run has them, as the list adds its
                // rows up (a null counts as 0).
                const QHash<QString, Amount> sums = run.detailSums(row[0]);
                fastSums += sums.isEmpty() ? 0 : 1;
                for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) {
                    const int column = int(expected.fields.indexOf(it.key()));
                    QVERIFY2(column >= 0, qPrintable(it.key()));
                    AmountSum sum;
                    // The expected sum goes through AmountSum over the same rows and must equal
                    // the run's amount exactly.
                    for (const QVariantList &sale : expected.rows)
                        sum.add(sale[column].isNull() ? 0.0 : sale[column].toDouble());
                    QVERIFY2(sum.total() == it.value(), qPrintable(where + it.key() + " of " + row[0].toString() + ": "
                                                                    + sum.total().toText() + " / " + it.value().toText()));
                }
            }
        }

        // Written between two runs (the second reads on the connections the
        // first left open): the second sees every change.
        Sql::exec("UPDATE ypck SET 出库数量 = 出库数量 + 1, 合计 = 合计 + 1.5 WHERE ID = (SELECT min(ID) FROM ypck)");
        Sql::exec("DELETE FROM ypck WHERE ID = (SELECT max(ID) FROM ypck)");
        Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额,"
                  " 出库日期, 客户, 出库人, 备注) VALUES('零食', '薯片', '小', 'S2', 4, 2.5, 10, 3, 7, '2026-08-15',"
                  " '新客户', '小王', '')");
        Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额,"
                  " 入库日期, 供货商, 入库人) VALUES('零食', '薯片', '小', 'S2', 3, 1.25, 3.75, 3.75, 0, '2026-08-15', '供',"
                  " '超级用户')");
        // Only the all-time master is checked after the changes, for both groupings.
        for (Grouping grouping : {Grouping::Customer, Grouping::Employee}) {
            Request request;
            request.grouping = grouping;
            const PersonProfitRun run(request);
            const QString diff = difference(read(Former::master(request)), read(run.master()),
                                            {PersonProfitQuery::linkField(grouping)});
            QVERIFY2(diff.isEmpty(), qPrintable(QString("seed %1, after changes: ").arg(seed) + diff));
        }
    }
    // No run may raise a message.
    QVERIFY(messages.entries().isEmpty());
    // Most runs add the sums up in one pass over the sales.
    QVERIFY(fastSums > 0);
}

QTEST_MAIN(TestProfitOracle)
#include "tst_person_profit_oracle.moc"
