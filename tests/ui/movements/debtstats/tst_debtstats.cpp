/*
 * Tests the debt and repayment statistics. DebtStatistics builds SqlCondition queries (SQL text
 * plus bind values) over the sales table ypck or the purchase table yprk, chosen by Side, and over
 * the repayment table hkjl, and DebtStatisticsWindow shows their results in grids. init gives
 * every test function and data row a fresh TestDatabase filled by fillShop, and cleanup drops it.
 * The helper rows flattens each result row into a colon-joined string, so expected rows can be
 * written as literals. A seeded random test checks the partner lists against the former per-row
 * statements, while the window tests drive the grids, the row-detail panel, delete confirmation
 * and the launcher.
 */
#include "DebtStatisticsQuery.h"
#include "DataGrid.h"
#include "NumberText.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "DebtStatisticsWindow.h"
#include "GridRowDetail.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// Registering PeriodValues lets it serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(PeriodValues)


namespace {

void addSale(const QString &customer, const QString &date, double total, double paid, double owed)
{
    // The product fields are fixed, so only the money amounts, partner and date vary between sale
    // rows.
    Sql::exec(QStringLiteral("INSERT INTO ypck(商品名称, 商品规格, 商品编码, 出库数量, 合计, 已付金额, 欠款金额, 客户, 出库日期) "
                             "VALUES('笔', '', 'A1', 1, ?, ?, ?, ?, ?)"),
              {total, paid, owed, customer, date});
}

void addPurchase(const QString &supplier, const QString &date, double total, double paid, double owed)
{
    // Purchase rows carry quantity 2, which tells them apart from sales in the detail checks.
    Sql::exec(QStringLiteral("INSERT INTO yprk(商品名称, 商品规格, 商品编码, 入库数量, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
                             "VALUES('纸', '', 'B1', 2, ?, ?, ?, ?, ?)"),
              {total, paid, owed, supplier, date});
}

void addRepayment(const QString &kind, const QString &partner, const QString &date, double amount,
                  const QString &djh, const QString &memo)
{
    // The operator is fixed. HDLX holds the kind, which separates customer repayments from
    // supplier repayments.
    Sql::exec(QStringLiteral("INSERT INTO hkjl(PeoHYcode, HKRQ, HKJE, HDLX, JSR, djh, bz) VALUES(?, ?, ?, ?, '管理员', ?, ?)"),
              {partner, date, amount, kind, djh, memo});
}

// The small shop: 张三 owes 60 in March (and has a settled row), 李四's debt
// and return cancel out, 王五 owes 30 from February; 甲厂 is owed 70.
void fillShop()
{
    addSale(QStringLiteral("张三"), QStringLiteral("2024-03-05"), 100, 40, 60);
    addSale(QStringLiteral("张三"), QStringLiteral("2024-03-06"), 20, 20, 0);
    addSale(QStringLiteral("李四"), QStringLiteral("2024-03-10"), 50, 0, 50);
    addSale(QStringLiteral("李四"), QStringLiteral("2024-03-11"), -50, 0, -50);
    // This sale carries a time of day, which the February detail row must keep.
    addSale(QStringLiteral("王五"), QStringLiteral("2024-02-10 15:30"), 30, 0, 30);
    // These three owed amounts add up, in binary floating point, to a tiny nonzero value rather
    // than exactly 0. The lists are expected to treat this partner as owing nothing.
    addSale(QStringLiteral("赵六"), QStringLiteral("2024-03-12"), 0.1, 0, 0.1);
    addSale(QStringLiteral("赵六"), QStringLiteral("2024-03-13"), 0.2, 0, 0.2);
    addSale(QStringLiteral("赵六"), QStringLiteral("2024-03-14"), -0.3, 0, -0.3);
    addPurchase(QStringLiteral("甲厂"), QStringLiteral("2024-03-01"), 100, 30, 70);
    addRepayment(QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-03-05"), 10,
                 QStringLiteral("D001"), QStringLiteral("首付款"));
    addRepayment(QStringLiteral("客户还款"), QStringLiteral("张三"), QStringLiteral("2024-03-20"), 5,
                 QStringLiteral("D002"), QStringLiteral("尾款"));
    // The percent sign in this memo checks that memo filters match it literally.
    addRepayment(QStringLiteral("客户还款"), QStringLiteral("王五"), QStringLiteral("2024-02-01"), 8,
                 QStringLiteral("D003"), QStringLiteral("首付 100%"));
    // The supplier repayment reuses document number D001, so the filters must keep the two kinds
    // apart.
    addRepayment(QStringLiteral("还供货商款"), QStringLiteral("甲厂"), QStringLiteral("2024-03-01"), 7,
                 QStringLiteral("D001"), QStringLiteral("首付"));
}

// Reads the first columns of each row. Doubles go through NumberText::general, so 100.0 prints as
// "100"; other values use toString.
QStringList rows(const SqlCondition &s, int columns)
{
    QStringList out;
    Sql::Rows q = Sql::run(s.sql, s.binds);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            cells << (v.typeId() == QMetaType::Double ? NumberText::general(v.toDouble()) : v.toString());
        }
        out << cells.join(QLatin1Char(':'));
    }
    return out;
}

// Builds a one-month period. A default PeriodValues{} stands for all time in these tests.
PeriodValues month(int m, int year)
{
    PeriodValues p;
    p.kind = PeriodKind::Month;
    p.monthOrYear = QString::number(m);
    p.yearOfMonth = QString::number(year);
    return p;
}

int hkjlCount(const QString &kind)
{
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM hkjl WHERE HDLX = ?"), {kind}).toInt();
}

void selectRows(DataGrid *grid, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid->view()->selectionModel();
    selection->clearSelection();
    // The Rows flag widens the column-1 index to the whole row.
    for (int row : rows)
        selection->select(grid->model()->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}

class DebtStatisticsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new database is made and filled before every test function and data row, so no test
        // sees another's changes.
        m_db.reset(new TestDatabase);
        QVERIFY(m_db->isOpen());
        fillShop();
    }
    // Dropping the database here means no TestDatabase outlives its test.
    void cleanup() { m_db.reset(); }

    void debtMaster_data()
    {
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<PeriodValues>("period");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QStringList>("expected");
        // The partner whose sale and return cancel out and the float-residue partner are both
        // dropped. The rest come ordered by total: 100 before 30.
        QTest::newRow("all: cancelled debts and float residue not listed")
            << false << PeriodValues{} << QString() << QStringList{"张三:100:40:60", "王五:30:0:30"};
        QTest::newRow("March: 王五's February debt left out")
            << false << month(3, 2024) << QString() << QStringList{"张三:100:40:60"};
        // The surrounding blanks are trimmed and the remaining character is matched as a
        // substring.
        QTest::newRow("partner text, trimmed") << false << PeriodValues{} << QStringLiteral(" 王 ")
                                                << QStringList{"王五:30:0:30"};
        // "%" is matched literally rather than as a wildcard, and no partner name contains it.
        QTest::newRow("partner text is literal") << false << PeriodValues{} << QStringLiteral("%")
                                                  << QStringList{};
        QTest::newRow("suppliers") << true << PeriodValues{} << QString() << QStringList{"甲厂:100:30:70"};
    }
    void debtMaster()
    {
        QFETCH(bool, suppliers);
        QFETCH(PeriodValues, period);
        QFETCH(QString, partner);
        QFETCH(QStringList, expected);
        // The four columns are partner, total, paid and owed.
        QCOMPARE(rows(DebtStatistics::debtMaster(suppliers ? Side::Purchases : Side::Sales, period, partner), 4),
                 expected);
    }

    void debtDetail_data()
    {
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<PeriodValues>("period");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QStringList>("expected");
        // The settled row with 0 owed is excluded, leaving this partner's single owed row.
        QTest::newRow("settled row never listed, newest first")
            << false << PeriodValues{} << QStringLiteral("张三") << QStringList{"张三:2024-03-05:1:60"};
        QTest::newRow("time of day kept in February") << false << month(2, 2024) << QString()
                                                      << QStringList{"王五:2024-02-10 15:30:1:30"};
        QTest::newRow("suppliers' words") << true << PeriodValues{} << QString()
                                          << QStringList{"甲厂:2024-03-01:2:70"};
    }
    void debtDetail()
    {
        QFETCH(bool, suppliers);
        QFETCH(PeriodValues, period);
        QFETCH(QString, partner);
        QFETCH(QStringList, expected);
        const Side side = suppliers ? Side::Purchases : Side::Sales;
        const DebtStatistics::Columns c = DebtStatistics::columns(side);
        SqlCondition s = DebtStatistics::debtDetail(side, period, partner);
        // The detail query is wrapped as a subquery so its partner, date and quantity columns can
        // be picked under the side's own names.
        s.sql = QStringLiteral("SELECT %1, %2, %3, 欠款金额 FROM (%4)").arg(c.partner, c.date, c.quantity, s.sql);
        QCOMPARE(rows(s, 4), expected);
    }

    void partnerLists()
    {
        // Debtors are the partners with a nonzero owed total. Repayment partners come from hkjl
        // rows of the side's kind only.
        QCOMPARE(DebtStatistics::debtPartners(Side::Sales), (QStringList{"张三", "王五"}));
        QCOMPARE(DebtStatistics::repaymentPartners(Side::Sales), (QStringList{"张三", "王五"}));
        QCOMPARE(DebtStatistics::repaymentPartners(Side::Purchases), QStringList{"甲厂"});
    }

    void repayments_data()
    {
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<PeriodValues>("period");
        QTest::addColumn<QStringList>("texts"); // partner, document number, memo
        QTest::addColumn<QStringList>("expected");
        // The three texts filter by partner, document number and memo, and an empty text applies
        // no filter. Rows come newest repayment first.
        QTest::newRow("all, latest first") << false << PeriodValues{} << QStringList{"", "", ""}
                                           << QStringList{"张三:2024-03-20:5", "张三:2024-03-05:10", "王五:2024-02-01:8"};
        // Both memos containing the text match, but only the March one falls in the period.
        QTest::newRow("memo in the period") << false << month(3, 2024) << QStringList{"", "", "首付"}
                                            << QStringList{"张三:2024-03-05:10"};
        QTest::newRow("memo, all time") << false << PeriodValues{} << QStringList{"", "", "首付"}
                                        << QStringList{"张三:2024-03-05:10", "王五:2024-02-01:8"};
        // "0%" is matched literally, so only the memo ending in 100% contains it.
        QTest::newRow("memo with a percent sign is literal") << false << PeriodValues{} << QStringList{"", "", "0%"}
                                                             << QStringList{"王五:2024-02-01:8"};
        QTest::newRow("document number and partner") << false << PeriodValues{} << QStringList{"张", "D00", ""}
                                                      << QStringList{"张三:2024-03-20:5", "张三:2024-03-05:10"};
        // D001 exists under both kinds, and the supplier side sees only its own row.
        QTest::newRow("suppliers' kind only") << true << PeriodValues{} << QStringList{"", "D001", ""}
                                              << QStringList{"甲厂:2024-03-01:7"};
    }
    void repayments()
    {
        QFETCH(bool, suppliers);
        QFETCH(PeriodValues, period);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, expected);
        const Side side = suppliers ? Side::Purchases : Side::Sales;
        SqlCondition s = DebtStatistics::repayments(side, {period, texts[0], texts[1], texts[2]});
        s.sql = QStringLiteral("SELECT %1, 还款日期, 还款金额 FROM (%2)").arg(DebtStatistics::columns(side).partner, s.sql);
        QCOMPARE(rows(s, 3), expected);
    }

    void decideDelete_data()
    {
        QTest::addColumn<bool>("noEdit");
        QTest::addColumn<qint64>("clicked");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<qint64>>("ids");
        // The missing right is refused before anything else, even with a clicked row.
        // disableButton follows noEdit in every data row.
        QTest::newRow("no right comes first") << true << qint64(5) << QList<qint64>{5} << "您无此权限。" << ""
                                              << QList<qint64>{};
        // A clicked id of 0 means nothing was clicked, and the selection is then ignored.
        QTest::newRow("nothing clicked") << false << qint64(0) << QList<qint64>{3, 4} << "请指定要删除的记录。" << ""
                                         << QList<qint64>{};
        // A selection of one row is not used; the clicked id is deleted instead.
        QTest::newRow("the clicked row, not the selection of one") << false << qint64(7) << QList<qint64>{2} << ""
                                                                   << "您确定要删除这条记录吗？！" << QList<qint64>{7};
        // Two or more selected rows override the clicked id, and their count appears in the
        // question.
        QTest::newRow("several selected") << false << qint64(7) << QList<qint64>{2, 3} << ""
                                          << "您确定要删除选中的这2条记录吗？！" << QList<qint64>{2, 3};
    }
    void decideDelete()
    {
        QFETCH(bool, noEdit);
        QFETCH(qint64, clicked);
        QFETCH(QList<qint64>, selected);
        QFETCH(QString, refusal);
        QFETCH(QString, question);
        QFETCH(QList<qint64>, ids);
        const DebtStatistics::DeleteDecision d = DebtStatistics::decideDelete(noEdit, clicked, selected);
        QCOMPARE(d.refusal, refusal);
        QCOMPARE(d.disableButton, noEdit);
        QCOMPARE(d.question, question);
        QCOMPARE(d.ids, ids);
    }

    void deleteKeepsOtherKinds()
    {
        const qint64 supplierId =
            Sql::scalar(QStringLiteral("SELECT ID FROM hkjl WHERE HDLX = '还供货商款'")).toLongLong();
        // A supplier repayment id passed with the Sales side deletes nothing, because the kind
        // limits the delete.
        QCOMPARE(DebtStatistics::deleteRepayments(Side::Sales, {supplierId}), 0);
        QCOMPARE(hkjlCount(QStringLiteral("还供货商款")), 1);
    }

    void windowLoadsDebtsWithFooters()
    {
        DebtStatisticsWindow window(Side::Sales);
        QVERIFY(window.showAllDebts());
        QCOMPARE(window.form().debtorsGrid->rowCount(), 2);
        // The partner column's footer holds the total label, and the total column is marked as
        // sorted descending.
        QCOMPARE(window.form().debtorsGrid->footerText(window.form().debtorsGrid->columnOf(QStringLiteral("客户"))),
                 QStringLiteral("合计"));
        QCOMPARE(window.form().debtorsGrid->sortMarker(window.form().debtorsGrid->columnOf(QStringLiteral("合计"))),
                 GridSortMarker::Descending);
        // Nothing is read before a "+" opens.
        QVERIFY(window.form().debtRowsGrid->isHidden());
        QCOMPARE(window.form().debtRowsGrid->rowCount(), 0);
        QTableView *view = window.form().debtorsGrid->view();
        QHeaderView *plus = view->verticalHeader();
        QVERIFY(plus->isVisibleTo(&window));
        // Clicks the vertical header 4 pixels below the top of section 1; that header acts as the
        // row's "+" expander.
        QTest::mouseClick(plus->viewport(), Qt::LeftButton, {}, QPoint(plus->width() / 2, plus->sectionViewportPosition(1) + 4));
        // Row 1 is the February debtor, since the master list orders the totals 100 then 30.
        QCOMPARE(window.form().rowDetail->expandedRow(), 1);
        QCOMPARE(window.form().debtorsGrid->currentRow(), 1);
        QVERIFY(window.form().debtRowsGrid->isVisibleTo(&window));
        QCOMPARE(window.form().debtRowsGrid->rowCount(), 1);
        QCOMPARE(window.form().debtRowsGrid->value(0, QStringLiteral("客户")).toString(), QStringLiteral("王五"));
        // The detail footer sums the current partner's rows only.
        QCOMPARE(window.form().debtRowsGrid->footerText(window.form().debtRowsGrid->columnOf(QStringLiteral("欠款金额"))),
                 QStringLiteral("30"));
        // The master footer sums all debtors: 60 + 30 = 90.
        QCOMPARE(window.form().debtorsGrid->footerText(window.form().debtorsGrid->columnOf(QStringLiteral("欠款金额"))),
                 QStringLiteral("90"));
        // The open panel follows the current row; the "−" closes it.
        window.form().debtorsGrid->setCurrentRow(0);
        QCOMPARE(window.form().rowDetail->expandedRow(), 0);
        QCOMPARE(window.form().debtRowsGrid->value(0, QStringLiteral("客户")).toString(), QStringLiteral("张三"));
        // Clicking the open row's header section again collapses the panel.
        QTest::mouseClick(plus->viewport(), Qt::LeftButton, {}, QPoint(plus->width() / 2, plus->sectionViewportPosition(0) + 4));
        QCOMPARE(window.form().rowDetail->expandedRow(), -1);
        QVERIFY(window.form().debtRowsGrid->isHidden());
    }

    // The lists against the former statements, which tested every row at
    // money precision: on random owed amounts (float residue, debts under the
    // fourth decimal, returns, partners differing only in case, month edges)
    // the partner rows and each partner's rows are the same.
    void sameListsAsBefore()
    {
        // "Ann" and "ann" differ only in case, to test how partner grouping treats case.
        const QStringList partners = {"张三", "Ann", "ann", "李四"};
        const QStringList dates = {"2024-01-31", "2024-02-01", "2024-02-29 23:00", "2024-03-01", "2023-12-31"};
        // These values sit on both sides of the round(…, 4) <> 0 test: 0.00004 rounds to 0 while
        // 0.0001 stays. 0 appears twice so settled rows are common.
        const double owed[] = {0, 0, 10, -10, 5.5, 1e-12, -1e-12, 0.00004, 0.0001, 33.3333, 0.1, 0.00005, -0.00006};
        // Fixed seeds make every run build the same 20 data sets.
        for (quint32 seed = 1; seed <= 20; ++seed) {
            // The old database is dropped before the new one is made, so two TestDatabase objects
            // never exist at once.
            m_db.reset();
            m_db.reset(new TestDatabase);
            QRandomGenerator random(seed);
            // Each row is a sale or a purchase with equal odds, and its paid amount is total minus
            // owed, so the two add back to the total.
            for (int i = 0; i < 40; ++i) {
                const double o = owed[random.bounded(13)];
                const double total = 100.0 + random.bounded(100);
                const QString partner = partners[random.bounded(4)];
                const QString date = dates[random.bounded(5)];
                if (random.bounded(2) == 0)
                    addSale(partner, date, total, total - o, o);
                else
                    addPurchase(partner, date, total, total - o, o);
            }
            PeriodValues all;
            PeriodValues feb = month(2, 2024);
            // Each side is checked under three filters: all time, February (dates at both month
            // edges and a leap-day evening), and the text "an", which matches both spellings.
            for (Side side : {Side::Sales, Side::Purchases})
                for (const auto &[period, text] : {std::pair{all, QString()}, std::pair{feb, QString()},
                                                   std::pair{all, QStringLiteral("an")}}) {
                    const QString where = QString("seed %1 side %2 %3: ").arg(seed).arg(int(side)).arg(text);
                    const QString table = side == Side::Sales ? "ypck" : "yprk";
                    const QString partner = side == Side::Sales ? "客户" : "供货商";
                    const QString date = side == Side::Sales ? "出库日期" : "入库日期";
                    // The former filter drops a row only when its own owed amount rounds to 0 at
                    // four decimals.
                    SqlCondition c{" WHERE round(欠款金额, 4) <> 0", {}};
                    c += PeriodCondition(period, date);
                    if (!text.isEmpty())
                        c += SqlCondition{" AND " + partner + " LIKE ? ESCAPE '\\'", {"%" + text + "%"}};
                    // The former master sums each partner's rows, rounds the sums to four
                    // decimals, drops groups netting to 0, and orders by total descending, then
                    // partner.
                    SqlCondition former{QString("SELECT %1, round(amount_sum(合计), 4) AS 合计, round(amount_sum(已付金额), 4) "
                                                "AS 已付金额, round(amount_sum(欠款金额), 4) AS 欠款金额 FROM %2")
                                            .arg(partner, table),
                                        {}};
                    former += c;
                    former += QString(" GROUP BY %1 HAVING round(amount_sum(欠款金额), 4) <> 0 ORDER BY 合计 DESC, %1")
                                  .arg(partner);
                    const QStringList masters = rows(DebtStatistics::debtMaster(side, period, text), 4);
                    // Which spelling names a group of partners is the database's choice.
                    QVERIFY2(masters.join(" ").toLower() == rows(former, 4).join(" ").toLower(),
                             qPrintable(where + masters.join(" ")));
                    SqlCondition formerDetail{QString("SELECT * FROM %1").arg(table), {}};
                    formerDetail += c;
                    formerDetail += " ORDER BY ID DESC";
                    // The new master query is run again to walk its partner names in column 0.
                    Sql::Rows q = Sql::run(DebtStatistics::debtMaster(side, period, text).sql,
                                           DebtStatistics::debtMaster(side, period, text).binds);
                    while (q.next()) {
                        const QString name = q.value(0).toString();
                        QStringList expected;
                        // Every former detail row is read, newest ID first, and kept when its
                        // partner equals the name ignoring case.
                        Sql::Rows f = Sql::run(formerDetail.sql, formerDetail.binds);
                        while (f.next())
                            if (f.value(partner).toString().compare(name, Qt::CaseInsensitive) == 0)
                                expected << f.value("ID").toString() + ":" + NumberText::general(f.value("欠款金额").toDouble());
                        QStringList actual;
                        // The new detail for one partner must give the same ID:owed pairs, in the
                        // same order.
                        const SqlCondition d = DebtStatistics::debtDetailOf(side, period, text, name);
                        Sql::Rows a = Sql::run(d.sql, d.binds);
                        while (a.next())
                            actual << a.value("id").toString() + ":" + NumberText::general(a.value("欠款金额").toDouble());
                        QVERIFY2(actual == expected, qPrintable(where + name + " " + actual.join(" ") + " / " + expected.join(" ")));
                    }
                }
        }
    }

    // The partner sums read the partial index of the owed rows alone.
    void debtListsUseTheOwedIndex()
    {
        for (Side side : {Side::Sales, Side::Purchases}) {
            const SqlCondition s = DebtStatistics::debtMaster(side, PeriodValues{}, QString());
            // In SQLite's EXPLAIN QUERY PLAN output, column 3 holds the plan text.
            Sql::Rows q = Sql::run("EXPLAIN QUERY PLAN " + s.sql, s.binds);
            QStringList plan;
            while (q.next())
                plan << q.value(3).toString();
            const QString index = side == Side::Sales ? "ypck_owed" : "yprk_owed";
            // A covering index lets the query be answered from the index alone, without reading
            // the table rows.
            QVERIFY2(plan.join(" ").contains("COVERING INDEX " + index), qPrintable(plan.join(" | ")));
        }
    }

    void windowDeleteRules()
    {
        RecordingMessages messages;
        DebtStatisticsWindow window(Side::Sales);
        // The grid holds the three customer repayments, and the id column is loaded but hidden.
        QVERIFY(window.showAllRepayments());
        DataGrid *grid = window.form().repaymentsGrid;
        QCOMPARE(grid->rowCount(), 3);
        QVERIFY(!grid->columns().at(grid->columnOf(QStringLiteral("id"))).visible);

        // With nothing clicked, the delete returns 0 and asks the user to pick a record.
        QCOMPARE(window.deleteRepaymentRecords(), 0);
        QCOMPARE(messages.last(), QStringLiteral("请指定要删除的记录。"));

        // A clicked row plus two selected rows means the selection decides, so the question names
        // 2 records.
        window.repaymentsGridRowClicked(0);
        selectRows(grid, {0, 1});
        messages.answer(false);
        QCOMPARE(window.deleteRepaymentRecords(), 0);
        QCOMPARE(messages.last(), QStringLiteral("您确定要删除选中的这2条记录吗？！"));
        QCOMPARE(hkjlCount(QStringLiteral("客户还款")), 3);

        messages.answer(true);
        // The delete returns the count removed. Supplier rows stay, the clicked id resets to 0,
        // and the grid reloads with one row.
        QCOMPARE(window.deleteRepaymentRecords(), 2);
        QCOMPARE(hkjlCount(QStringLiteral("客户还款")), 1);
        QCOMPARE(hkjlCount(QStringLiteral("还供货商款")), 1);
        QCOMPARE(window.clickedRepaymentId(), qint64(0));
        QCOMPARE(grid->rowCount(), 1);
        // Removing repayments must leave the owed amounts in ypck unchanged: 60 + 0 + 50 − 50 + 30
        // + 0.1 + 0.2 − 0.3 ≈ 90.
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT sum(欠款金额) FROM ypck")).toDouble(), 90.0);
    }

    void windowNoEditDisablesDelete()
    {
        RecordingMessages messages;
        DebtStatisticsWindow window(Side::Purchases);
        // noEdit is set before loading, so the refusal comes from the missing right, not from a
        // missing click.
        window.noEdit = true;
        QVERIFY(window.showAllRepayments());
        window.repaymentsGridRowClicked(0);
        QCOMPARE(window.deleteRepaymentRecords(), 0);
        QCOMPARE(messages.texts(), QStringList{"您无此权限。"});
        // The refusal also disables the delete button.
        QVERIFY(!window.form().deleteRepaymentsButton->isEnabled());
        QCOMPARE(hkjlCount(QStringLiteral("还供货商款")), 1);
    }

    void launcherKeepsOneWindowPerKind()
    {
        QWidget parent;
        // The first two boolean flags are expected to land in noEdit and lockOperator.
        showDebtStatistics(&parent, Side::Purchases, QStringLiteral("小王"), true, true, true);
        DebtStatisticsWindow *suppliers = debtStatisticsWindow(&parent, Side::Purchases);
        QVERIFY(suppliers->isVisible());
        QCOMPARE(suppliers->windowTitle(), QStringLiteral("供货商欠款还款统计"));
        QVERIFY(suppliers->noEdit);
        QVERIFY(suppliers->lockOperator);
        QCOMPARE(suppliers->currentUserName, QStringLiteral("小王"));
        // Only one supplier owes anything in the seeded data.
        QCOMPARE(suppliers->form().debtorsGrid->rowCount(), 1);

        // A second opening reuses the window and loads the debts again.
        addPurchase(QStringLiteral("乙厂"), QStringLiteral("2024-03-02"), 10, 0, 10);
        // The second call reuses the window, takes the new flags and reloads the debts, so the new
        // supplier appears.
        showDebtStatistics(&parent, Side::Purchases, QStringLiteral("小李"), false, false, true);
        QCOMPARE(debtStatisticsWindow(&parent, Side::Purchases), suppliers);
        QVERIFY(!suppliers->noEdit);
        QCOMPARE(suppliers->form().debtorsGrid->rowCount(), 2);
        QCOMPARE(parent.findChildren<DebtStatisticsWindow *>().size(), 1);

        // The Sales side gets its own window, making two children in all.
        showDebtStatistics(&parent, Side::Sales, QStringLiteral("小李"), false, false, true);
        QCOMPARE(debtStatisticsWindow(&parent, Side::Sales)->side(), Side::Sales);
        QCOMPARE(parent.findChildren<DebtStatisticsWindow *>().size(), 2);
    }

    void escapeClosesFromGridsAndFilters()
    {
        DebtStatisticsWindow window(Side::Sales);
        const QList<QWidget *> controls = {window.form().debtorsGrid->view(), window.form().repaymentsGrid->view(), window.form().debtPartnerBox,
                                           window.form().documentNumberEdit, window.form().noteEdit, window.form().deleteRepaymentsButton};
        // The window is shown again before each key, so every control's Escape is tested from a
        // visible window.
        for (QWidget *control : controls) {
            window.show();
            QVERIFY(window.isVisible());
            QTest::keyClick(control, Qt::Key_Escape);
            QVERIFY2(!window.isVisible(), qPrintable(control->objectName()));
        }
    }

private:
    // Owns the test database, which init replaces and cleanup destroys.
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_MAIN(DebtStatisticsTest)
#include "tst_debtstats.moc"
