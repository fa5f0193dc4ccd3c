#include "DataGrid.h"
#include "GridSortAlias.h"
#include "GridSqlSource.h"
#include "Sql.h"
#include "StockValuationQuery.h"
#include "TestDatabase.h"
#include "UnitCostQuery.h"
#include "ValuationOracle.h"

#include <QRandomGenerator>

#include <QSqlRecord>
#include <QtTest>

namespace {

void buy(const QString &cls, const QString &name, const QString &spec, const QString &code, double qty, double total,
         const QString &date)
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期, 供货商) "
              "VALUES(?, ?, ?, ?, ?, ?, ?, '')",
              {cls, name, spec, code, qty, total, date});
}

void sell(const QString &cls, const QString &name, const QString &spec, const QString &code, double qty, double total,
          const QString &date, const QString &customer = "散客", const QString &seller = "超级用户")
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 客户, 出库人) "
              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {cls, name, spec, code, qty, total, date, customer, seller});
}

PeriodValues month(int m, int y = 2026)
{
    PeriodValues v;
    v.kind = PeriodKind::Month;
    v.monthOrYear = QString::number(m);
    v.yearOfMonth = QString::number(y);
    return v;
}

PeriodValues allTime()
{
    PeriodValues v;
    v.kind = PeriodKind::All;
    return v;
}

// Rows of a statement keyed by 商品编码, plus the codes in the statement's order.
struct Result
{
    QStringList codes;
    QHash<QString, QVariantMap> rows;
};

Result run(const SqlCondition &s)
{
    Result r;
    Sql::Rows q = Sql::run(s.sql, s.binds);
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        const QString code = row.value("商品编码").toString();
        r.codes << code;
        r.rows.insert(code, row);
    }
    return r;
}

Result valuation(const StockValuationQuery::Request &request)
{
    return run(StockValuationQuery::build(request));
}

StockValuationQuery::Request monthRequest(int m)
{
    StockValuationQuery::Request r;
    r.period = month(m);
    return r;
}

// A value compared as the grid shows it: null stays null, numbers to 9 places.
QString shown(const QVariant &v)
{
    if (v.isNull())
        return "null";
    if (v.typeId() == QMetaType::QString)
        return '"' + v.toString() + '"';
    return QString::number(v.toDouble(), 'f', 9).remove(QRegularExpression("\\.?0+$"));
}


// Every row of a statement as text: the key folded as the columns compare it
// (case variants may be spelled either way), every other value exactly.
QStringList exactRows(const SqlCondition &s)
{
    QStringList rows;
    Sql::Rows q = Sql::run(s.sql, s.binds);
    while (q.next()) {
        QStringList values;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            if (i < 4)
                values << v.toString().toLower();
            else if (v.isNull())
                values << "null";
            else if (v.typeId() == QMetaType::QString)
                values << '"' + v.toString() + '"';
            else
                values << QString::number(v.toDouble(), 'g', 17);
        }
        rows << values.join(' ');
    }
    return rows;
}

void randomBooks(quint32 seed)
{
    QRandomGenerator random(seed);
    const QVariantList quantities = {1, 2, 5, -1, -2, 0, 0.5, 1.0 / 3, 0.1, 2.25, 10, 0.00004, QVariant()};
    const QStringList codes = {"A1", "a1", "B2", "C3", "c3", "D4", "E5"};
    // Names in two ASCII cases, an empty customer and a missing seller: the
    // person filters find the names first and then their sales.
    const QVariantList customers = {"甲", "乙", "散客", "Zhang", "zhang", ""};
    const QVariantList sellers = {"王一", "李二", "Li", "LI", QVariant(QMetaType::fromType<QString>())};
    // Month and year edges, a time of day, and a missing date.
    const QStringList dates = {"2024-12-31", "2025-01-01", "2025-06-15", "2025-12-31", "2025-12-31 23:59:59",
                               "2026-01-01", "2026-01-15", "2026-01-31", "2026-02-01", "2026-03-10", ""};
    for (int i = 0; i < 160; ++i) {
        const QString code = codes.at(random.bounded(int(codes.size())));
        const QString cls = code.startsWith('A', Qt::CaseInsensitive) ? "文具" : "饮料";
        const QVariant qty = quantities.at(random.bounded(int(quantities.size())));
        const double price = 1 + random.bounded(400) / 100.0;
        const QVariant total = qty.isNull() ? QVariant() : QVariant(qty.toDouble() * price);
        const QString date = dates.at(random.bounded(int(dates.size())));
        const QVariant dateValue = date.isEmpty() ? QVariant() : QVariant(date);
        if (random.bounded(3) == 0)
            Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期, 供货商) "
                      "VALUES(?, '名' || ?, '', ?, ?, ?, ?, '')",
                      {cls, code.toUpper(), code, qty, total, dateValue});
        else
            Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 客户, 出库人) "
                      "VALUES(?, '名' || ?, '', ?, ?, ?, ?, ?, ?)",
                      {cls, code.toUpper(), code, qty, total, dateValue, customers.at(random.bounded(int(customers.size()))),
                       sellers.at(random.bounded(int(sellers.size())))});
    }
    // Edits and deletes after the fact.
    Sql::exec("UPDATE ypck SET 出库数量 = 出库数量 * 2, 合计 = 合计 + 0.1 WHERE ID % 7 = 0");
    Sql::exec("DELETE FROM yprk WHERE ID % 11 = 0");
}

QList<StockValuationQuery::Request> requestsToCompare()
{
    QList<PeriodValues> periods;
    PeriodValues day;
    day.kind = PeriodKind::Day;
    day.day = QDate(2025, 12, 31);
    PeriodValues range;
    range.kind = PeriodKind::Range;
    range.from = QDate(2025, 12, 15);
    range.to = QDate(2026, 1, 31);
    PeriodValues year;
    year.kind = PeriodKind::Year;
    year.monthOrYear = "2025";
    periods << day << month(1) << month(12, 2025) << month(3) << year << range << allTime();
    QList<StockValuationQuery::Request> requests;
    for (const PeriodValues &period : periods) {
        StockValuationQuery::Request r;
        r.period = period;
        r.allProducts = true;
        requests << r;
        r.allProducts = false;
        requests << r;
        StockValuationQuery::Request c = r;
        c.customer = "甲";
        requests << c;
        c.seller = "王";
        requests << c;
        StockValuationQuery::Request z = r;
        z.customer = "ZHANG";
        requests << z;
        z.customer.clear();
        z.seller = "li";
        requests << z;
        z.customer = "a";
        requests << z;
        StockValuationQuery::Request p = r;
        p.productCode = "a";
        p.productClass = "文";
        requests << p;
        StockValuationQuery::Request k = r;
        k.stockAboveZero = true;
        requests << k;
        k.stockAboveZero = false;
        k.stockZero = k.stockBelowZero = true;
        requests << k;
    }
    return requests;
}
}

class TestStockValuation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unitCostFallbacks_data();
    void unitCostFallbacks();
    void unitCostRoundingOfSums();

    void columnsInOrder();
    void monthRunListsProductsThatMoved();
    void valuationColumns_data();
    void valuationColumns();
    void profitRateTexts();
    void personFilterLimitsThePeriodsSales();
    void productAndStockFilters_data();
    void productAndStockFilters();
    void profitRateSortsByNumber();
    void matchesFormerStatement();

private:
    void stockFixture();
    TestDatabase *m_db = nullptr;
};

void TestStockValuation::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
}

void TestStockValuation::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void TestStockValuation::unitCostFallbacks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("customer"); // sales filter of ypck1; empty: none
    QTest::addColumn<bool>("allTime");
    QTest::addColumn<double>("cost");
    QTest::newRow("bought earlier only: average up to the period end") << "F1" << "" << false << 2.0;
    QTest::newRow("too few bought in period and up to its end: all-time average") << "F2" << "" << false << 38.0 / 14;
    QTest::newRow("customer's smaller sale: period average") << "F2" << "甲" << false << 10.0;
    QTest::newRow("only sold: 0") << "F3" << "" << false << 0.0;
    QTest::newRow("purchases cancelled by returns: positive rows") << "F4" << "" << false << 4.0;
    QTest::newRow("bought, not sold in period: period average") << "F5" << "" << false << 3.0;
    QTest::newRow("enough bought in period: period average") << "F6" << "" << false << 6.0;
    QTest::newRow("all time: average of all purchases") << "F6" << "" << true << 3.5;
    QTest::newRow("all time, too few bought: all-time average") << "F2" << "" << true << 38.0 / 14;
}

void TestStockValuation::unitCostFallbacks()
{
    QFETCH(QString, code);
    QFETCH(QString, customer);
    QFETCH(bool, allTime);
    QFETCH(double, cost);

    buy("c", "n", "", "F1", 10, 20, "2026-01-10");
    sell("c", "n", "", "F1", 3, 30, "2026-03-03");

    buy("c", "n", "", "F2", 2, 8, "2026-01-10");
    buy("c", "n", "", "F2", 2, 20, "2026-03-02");
    buy("c", "n", "", "F2", 10, 10, "2026-04-01");
    sell("c", "n", "", "F2", 4, 40, "2026-03-05", "乙");
    sell("c", "n", "", "F2", 1, 10, "2026-03-06", "甲");

    sell("c", "n", "", "F3", 2, 10, "2026-03-07");

    buy("c", "n", "", "F4", 5, 20, "2026-01-10");
    buy("c", "n", "", "F4", -5, -20, "2026-02-10");
    sell("c", "n", "", "F4", 1, 9, "2026-03-08");

    buy("c", "n", "", "F5", 1, 100, "2026-01-10");
    buy("c", "n", "", "F5", 4, 12, "2026-03-09");

    buy("c", "n", "", "F6", 5, 5, "2026-01-10");
    buy("c", "n", "", "F6", 5, 30, "2026-03-10");
    sell("c", "n", "", "F6", 5, 50, "2026-03-11");

    const PeriodValues p = allTime ? ::allTime() : month(3);
    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = PeriodCondition(p, "入库日期");
    o.periodEndIn = PeriodEndCondition(p, "入库日期");
    o.periodOut = PeriodCondition(p, "出库日期");
    if (!customer.isEmpty())
        o.salesFilter = {" and 客户 = ?", {customer}};
    const Result r = run(UnitCostQuery(o).costTable({" and spxx.商品编码 = ?", {code}}));
    QCOMPARE(r.codes, QStringList{code});
    QCOMPARE(r.rows[code].value("单件成本").toDouble(), cost);
}

void TestStockValuation::unitCostRoundingOfSums()
{
    // A quantity that vanishes at 4 places: the rounded sums fall through to 0,
    // the unrounded ones divide by it.
    buy("c", "n", "", "G", 0.00003, 3, "2026-03-02");
    for (UnitCostQuery::Site site : {UnitCostQuery::Site::StockValuation, UnitCostQuery::Site::Commission}) {
        const bool rounded = site == UnitCostQuery::Site::StockValuation;
        UnitCostQuery::Options o = UnitCostQuery::optionsFor(site);
        o.periodIn = PeriodCondition(month(3), "入库日期");
        o.periodEndIn = PeriodEndCondition(month(3), "入库日期");
        o.periodOut = PeriodCondition(month(3), "出库日期");
        const Result r = run(UnitCostQuery(o).costTable());
        QCOMPARE(r.rows["G"].value("单件成本").toDouble(), rounded ? 0.0 : 100000.0);
    }
}

void TestStockValuation::stockFixture()
{
    buy("饮料", "可乐", "", "A1", 10, 30, "2026-01-10");
    sell("饮料", "可乐", "", "A1", 10, 40.2, "2026-03-10", "张三", "李四");

    buy("饮料", "雪碧", "", "B1", 8, 40, "2026-03-02");
    buy("饮料", "雪碧", "", "B1", 2, 10, "2026-04-02");
    sell("饮料", "雪碧", "", "B1", 4, 17.78, "2026-03-20", "王五", "赵六");

    buy("文具", "笔", "红", "C1", 2, 10, "2026-03-01");
    sell("文具", "笔", "红", "C1", 2, 10, "2026-03-03");

    buy("文具", "本子", "", "D1", 5, 10, "2026-02-01");

    sell("文具", "胶水", "", "E1", 3, 30, "2026-03-04");

    buy("文具", "笔", "蓝", "F1", 3, 0.1 + 0.2, "2026-03-05");
    buy("文具", "笔", "蓝", "F1", -3, -0.3, "2026-03-06");
}

void TestStockValuation::columnsInOrder()
{
    const SqlCondition s = StockValuationQuery::build(monthRequest(3));
    Sql::Rows q = Sql::run(s.sql, s.binds);
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    QCOMPARE(names, StockValuationQuery::fields());
    QCOMPARE(names.size(), 23);
    QCOMPARE(names.at(16), QString("利润率"));
}

void TestStockValuation::monthRunListsProductsThatMoved()
{
    stockFixture();
    // D1 did not move in March; F1 was bought and fully returned (its amounts
    // leave a float residue that must not list it).
    QCOMPARE(valuation(monthRequest(3)).codes, (QStringList{"C1", "E1", "A1", "B1"}));
    QCOMPARE(valuation(monthRequest(2)).codes, QStringList{"D1"});
    StockValuationQuery::Request all;
    all.period = month(5);
    all.allProducts = true;
    QCOMPARE(valuation(all).codes, (QStringList{"D1", "C1", "F1", "E1", "A1", "B1"}));
}

void TestStockValuation::valuationColumns_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("values"); // 累计进货数量 ... 利润, as shown()
    QTest::newRow("sold in March, bought before")
        << "A1" << QStringList{"10", "null", "30", "null", "10", "10", "40.2", "40.2", "0", "0", "0", "0",
                               "\" 25.4%\"", "3", "30", "30", "10.2", "10.2"};
    QTest::newRow("bought in March and April, sold at a loss")
        << "B1" << QStringList{"10", "8", "50", "40", "4", "4", "17.78", "17.78", "6", "4", "30", "20",
                               "\"-12.5%\"", "5", "20", "20", "-2.22", "-2.22"};
    QTest::newRow("sold at cost") << "C1" << QStringList{"2", "2", "10", "10", "2", "2", "10", "10", "0", "0", "0", "0",
                                                           "\" 0%\"", "5", "10", "10", "0", "0"};
    QTest::newRow("only sold") << "E1" << QStringList{"null", "null", "null", "null", "3", "3", "30", "30", "-3", "-3",
                                                        "0", "0", "\" 100%\"", "0", "0", "0", "30", "30"};
}

void TestStockValuation::valuationColumns()
{
    QFETCH(QString, code);
    QFETCH(QStringList, values);
    stockFixture();
    const QVariantMap row = valuation(monthRequest(3)).rows.value(code);
    const QStringList fields = StockValuationQuery::fields().mid(4, 18);
    QStringList got;
    for (const QString &f : fields)
        got << shown(row.value(f));
    for (int i = 0; i < fields.size(); ++i)
        QVERIFY2(got.at(i) == values.at(i), qPrintable(fields.at(i) + ": " + got.at(i) + " != " + values.at(i)));
}

void TestStockValuation::profitRateTexts()
{
    stockFixture();
    StockValuationQuery::Request all;
    all.period = allTime();
    all.allProducts = true;
    const Result r = valuation(all);
    QVERIFY(r.rows["D1"].value("利润率").isNull()); // never sold: empty cell
    QVERIFY(r.rows["D1"].value(StockValuationQuery::kRateNumberField).isNull());
    QCOMPARE(r.rows["A1"].value(StockValuationQuery::kRateNumberField).toDouble(), 25.4);
    // All time: the period columns equal the cumulative ones.
    QCOMPARE(r.rows["B1"].value("进货数量"), r.rows["B1"].value("累计进货数量"));
    QCOMPARE(r.rows["B1"].value("库存数").toDouble(), r.rows["B1"].value("当前库存数").toDouble());

    // Sold and returned: no quantity left, an amount left: the whole amount is profit.
    sell("文具", "本子", "", "D1", 2, 8, "2026-05-01");
    sell("文具", "本子", "", "D1", -2, -6, "2026-05-02");
    const QVariantMap d = valuation(all).rows["D1"];
    QCOMPARE(d.value("利润率").toString(), QString(" 100%"));
    QCOMPARE(d.value("累计利润").toDouble(), 2.0);
}

void TestStockValuation::personFilterLimitsThePeriodsSales()
{
    stockFixture();
    sell("饮料", "雪碧", "", "B1", 1, 10, "2026-03-21", "张三丰", "李四");
    StockValuationQuery::Request r = monthRequest(3);
    r.customer = " 张三 ";
    Result got = valuation(r);
    QCOMPARE(got.codes, (QStringList{"A1", "B1"}));
    QCOMPARE(got.rows["B1"].value("出货数量").toDouble(), 1.0);
    QCOMPARE(got.rows["B1"].value("出货金额").toDouble(), 10.0);
    QCOMPARE(got.rows["B1"].value("累计出货数量").toDouble(), 5.0); // all customers
    QCOMPARE(got.rows["B1"].value("利润").toDouble(), 5.0);

    r.customer.clear();
    r.seller = "赵";
    got = valuation(r);
    QCOMPARE(got.codes, QStringList{"B1"});
    QCOMPARE(got.rows["B1"].value("出货数量").toDouble(), 4.0);
}

void TestStockValuation::productAndStockFilters_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("stockItems"); // bits: 1 above zero, 2 zero, 4 below zero
    QTest::addColumn<QStringList>("codes");
    // A product box filled drops the movement condition: D1 and F1 appear.
    QTest::newRow("class") << "文具" << "" << "" << 0 << QStringList{"D1", "C1", "F1", "E1"};
    QTest::newRow("spec") << "" << "红" << "" << 0 << QStringList{"C1"};
    QTest::newRow("code part") << "" << "" << "1" << 0 << QStringList{"D1", "C1", "F1", "E1", "A1", "B1"};
    QTest::newRow("percent sign is literal") << "%" << "" << "" << 0 << QStringList{};
    QTest::newRow("underscore is literal") << "" << "" << "_1" << 0 << QStringList{};
    QTest::newRow("stock below zero") << "" << "" << "" << 4 << QStringList{"E1"};
    QTest::newRow("stock above zero") << "" << "" << "" << 1 << QStringList{"D1", "B1"};
    QTest::newRow("all three: every product") << "" << "" << "" << 7 << QStringList{"D1", "C1", "F1", "E1", "A1", "B1"};
}

void TestStockValuation::productAndStockFilters()
{
    QFETCH(QString, cls);
    QFETCH(QString, spec);
    QFETCH(QString, code);
    QFETCH(int, stockItems);
    QFETCH(QStringList, codes);
    stockFixture();
    StockValuationQuery::Request r = monthRequest(3);
    r.productClass = cls;
    r.productSpec = spec;
    r.productCode = code;
    r.stockAboveZero = stockItems & 1;
    r.stockZero = stockItems & 2;
    r.stockBelowZero = stockItems & 4;
    QCOMPARE(valuation(r).codes, codes);
}

void TestStockValuation::profitRateSortsByNumber()
{
    stockFixture();
    StockValuationQuery::Request all;
    all.period = allTime();
    all.allProducts = true;
    const SqlCondition s = StockValuationQuery::build(all);
    DataGrid grid;
    grid.setSource(std::make_unique<GridSortAlias>(std::make_unique<GridSqlSource>(s.sql, s.binds),
                                                   QHash<QString, QString>{{"利润率", StockValuationQuery::kRateNumberField}}));
    const int rate = grid.columnOf("利润率");
    const auto column = [&] {
        QStringList texts;
        for (int i = 0; i < grid.rowCount(); ++i)
            texts << grid.value(i, "利润率").toString();
        return texts;
    };
    grid.titleClick(rate);
    QCOMPARE(column(), (QStringList{"", "", "-12.5%", " 0%", " 25.4%", " 100%"}));
    grid.titleClick(rate);
    QCOMPARE(column(), (QStringList{" 100%", " 25.4%", " 0%", "-12.5%", "", ""}));
    // Other columns still sort by their own values.
    grid.titleClick(grid.columnOf("商品编码"));
    QCOMPARE(grid.value(0, "商品编码").toString(), QString("A1"));
}

// The statement over the product totals gives exactly what the former one,
// which grouped every sum afresh, gave: every period kind and filter, on
// randomized books with returns, zero and missing quantities, case variants of
// codes, month and year edges and later edits.
void TestStockValuation::matchesFormerStatement()
{
    for (quint32 seed : {1u, 2u, 3u}) {
        cleanup();
        init();
        randomBooks(seed);
        int nonEmpty = 0;
        for (const StockValuationQuery::Request &request : requestsToCompare()) {
            const QStringList want = exactRows(ValuationOracle::build(request));
            const QStringList have = exactRows(StockValuationQuery::build(request));
            nonEmpty += !want.isEmpty();
            if (have != want) {
                for (int i = 0; i < std::max(have.size(), want.size()); ++i)
                    if (have.value(i) != want.value(i))
                        qWarning() << "row" << i << "\n fast  " << have.value(i) << "\n former" << want.value(i);
                QFAIL(qPrintable(QStringLiteral("seed %1, period kind %2, all products %3")
                                     .arg(seed).arg(int(request.period.kind)).arg(request.allProducts)));
            }
        }
        QVERIFY(nonEmpty > 20);
    }
}

QTEST_MAIN(TestStockValuation)
#include "tst_stock_valuation.moc"
