/*
 * Checks the product lookup search statements and the purchase and sales lookup dialogs against a
 * test database filled from one fixed purchase list. Each test opens its own TestDatabase, stores
 * the list, and compares rows flattened by text() to class/name/spec/code strings. So a row
 * without a spec reads as 食品/饼干//B1, and four empty boxes read as ///. Purchase tests capture what
 * the dialog writes through RecordingPurchaseTarget. Sales tests use FakeSalesPage, which answers
 * from productsOfCode for whatever code the dialog sets, and RecordingMessages captures message
 * boxes so their texts, captions and answers can be checked.
 */
#include "DialogTests.h"

#include "ComboClick.h"
#include "DataGrid.h"
#include "ProductLookupQueries.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "SalesProductLookup.h"
#include "PurchaseProductLookup.h"
#include "TestDatabase.h"
#include "ui_SalesProductLookup.h"
#include "ui_PurchaseProductLookup.h"

#include <QSqlQuery>
#include <QtTest>

using ProductLookup::Product;

namespace {

// class, name, size, code; the first shirt twice, so grouping shows.
const QList<Product> kPurchases = {
    {QStringLiteral("服装"), QStringLiteral("衬衫"), QStringLiteral("M"), QStringLiteral("C1")},
    {QStringLiteral("服装"), QStringLiteral("衬衫"), QStringLiteral("L"), QStringLiteral("C1")},
    {QStringLiteral("服装"), QStringLiteral("衬衫"), QStringLiteral("M"), QStringLiteral("C1")},
    {QStringLiteral("服装"), QStringLiteral("100%纯棉T恤"), QStringLiteral("XL"), QStringLiteral("T%1")},
    {QStringLiteral("文具"), QStringLiteral("铅笔"), QStringLiteral("HB"), QStringLiteral("P_1")},
    {QStringLiteral("文具"), QStringLiteral("铅笔"), QStringLiteral("2B"), QStringLiteral("PX1")},
    {QStringLiteral("文具"), QStringLiteral("O'Neil笔"), QStringLiteral("黑"), QStringLiteral("ON1")},
    {QStringLiteral("食品"), QStringLiteral("饼干"), QString(), QStringLiteral("B1")},
};
// Eight stored rows but seven different ones, because the M shirt is stored twice. The tests
// expect the grid and the unfiltered searches to show each different product once.
const int kDistinct = 7;

// Inserts every entry of kPurchases with a quantity of 1 and the same date, passing the four texts
// as bound values for the ? placeholders.
void storePurchases()
{
    for (const Product &p : kPurchases)
        Sql::exec(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库日期) "
                                 "VALUES(?, ?, ?, ?, 1, '2026-01-02')"),
                  {Sql::text(p.productClass), Sql::text(p.name), Sql::text(p.spec), Sql::text(p.code)});
}

// Joins the four fields with slashes. No test text contains a slash, so section 3 of the result is
// the code, and an empty field leaves two slashes side by side.
QString text(const Product &p)
{
    return p.productClass + QLatin1Char('/') + p.name + QLatin1Char('/') + p.spec + QLatin1Char('/') + p.code;
}

// Runs the query's SQL with its binds and flattens columns 0 to 3 of each row, read as class,
// name, spec and code in that order.
QStringList rowsOf(const ProductLookup::GridQuery &query)
{
    QStringList rows;
    Sql::Rows q = Sql::run(query.sql, query.binds);
    while (q.next())
        rows << text({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

// Reads each grid row by column title rather than by position, giving the same format as rowsOf so
// the two can be compared.
QStringList gridRows(const DataGrid *grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << text({grid->value(row, QStringLiteral("商品大类")).toString(),
                      grid->value(row, QStringLiteral("商品名称")).toString(),
                      grid->value(row, QStringLiteral("商品规格")).toString(),
                      grid->value(row, QStringLiteral("商品编码")).toString()});
    return rows;
}

// Lists a combo box's item texts in order, so whole lists and their order can be compared.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Purchase target that appends each product the dialog writes to a list owned by the test. That
// list must outlive the target handed to the dialog.
class RecordingPurchaseTarget : public PurchaseProductTarget
{
public:
    explicit RecordingPurchaseTarget(QList<Product> *written)
        : m_written(written)
    {
    }
    void setProductFields(const Product &product) override { *m_written << product; }

private:
    QList<Product> *m_written;
};

// Behaves as the sales page does: the code brings the class and name of its
// first product and the sizes of all its products.
class FakeSalesPage : public SalesProductTarget
{
public:
    // Owned by the test, so what the dialog sets can still be checked after the fake page is
    // handed over to the dialog.
    struct State {
        QString code;
        QList<int> selectedSpecs;
        QString nameOverride; // the page shows another product's name
    };
    explicit FakeSalesPage(State *state)
        : m_state(state)
    {
    }
    void setProductCode(const QString &code) override { m_state->code = code; }
    QString shownClass() const override { return first().productClass; }
    QString shownName() const override
    {
        return m_state->nameOverride.isEmpty() ? first().name : m_state->nameOverride;
    }
    // Lists sizes in productsOfCode order, for example L then M for C1, so the indices passed to
    // selectSpec can be checked against this list.
    QStringList specItems() const override
    {
        QStringList specs;
        for (const Product &p : ProductLookup::productsOfCode(m_state->code))
            specs << p.spec;
        return specs;
    }
    // Records every index asked for. An empty list means the dialog selected no size.
    void selectSpec(int index) override { m_state->selectedSpecs << index; }

private:
    // Returns the first product of the current code, or an empty Product when productsOfCode
    // returns nothing, so shownClass and shownName then give empty text.
    Product first() const
    {
        const QList<Product> products = ProductLookup::productsOfCode(m_state->code);
        return products.isEmpty() ? Product{} : products.first();
    }
    State *m_state;
};

}

// ---- statements

void ProductLookupTest::fuzzySearchMatchesTypedTextLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    // Expected codes are listed in the grid's order: the two C1 sizes appear as separate rows, and
    // the duplicated M shirt appears once.
    QTest::newRow("empty text lists all") << "" << QStringList{"ON1", "PX1", "P_1", "T%1", "C1", "C1", "B1"};
    QTest::newRow("percent is literal") << "%" << QStringList{"T%1"};
    QTest::newRow("underscore is literal") << "P_1" << QStringList{"P_1"};
    // Only P_1 is expected, so a lone _ must not act as a one-character wildcard.
    QTest::newRow("single underscore") << "_" << QStringList{"P_1"};
    QTest::newRow("quote") << "'" << QStringList{"ON1"};
    QTest::newRow("class") << "文具" << QStringList{"ON1", "PX1", "P_1"};
    QTest::newRow("name") << "衬衫" << QStringList{"C1", "C1"};
    QTest::newRow("spec") << "2B" << QStringList{"PX1"};
    QTest::newRow("code without regard to case") << "c1" << QStringList{"C1", "C1"};
    // A backslash appears in no stored text, so no row is expected.
    QTest::newRow("backslash") << "\\" << QStringList{};
    QTest::newRow("nothing") << "无此商品" << QStringList{};
}

void ProductLookupTest::fuzzySearchMatchesTypedTextLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    TestDatabase db;
    storePurchases();

    QStringList found;
    // Keeps only the code of each row, so the compare checks both which rows come back and their
    // order.
    for (const QString &row : rowsOf(ProductLookup::fuzzySearch(typed)))
        found << row.section(QLatin1Char('/'), 3);
    QCOMPARE(found, codes);
}

void ProductLookupTest::combinedSearchNeedsEveryBox_data()
{
    QTest::addColumn<QString>("productClass");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("codes");

    // Empty boxes add no condition, so all seven different rows are listed.
    QTest::newRow("all empty") << "" << "" << "" << "" << QStringList{"ON1", "PX1", "P_1", "T%1", "C1", "C1", "B1"};
    QTest::newRow("class and name") << "文具" << "铅笔" << "" << "" << QStringList{"PX1", "P_1"};
    QTest::newRow("underscore code is literal") << "文具" << "铅笔" << "" << "_" << QStringList{"P_1"};
    // Only the M shirt passes. The T-shirt's XL holds no M, and the stored duplicate shows once.
    QTest::newRow("class and spec") << "服装" << "" << "M" << "" << QStringList{"C1"};
    // Each box matches part of its field. 服 is in 服装, 衫 is in 衬衫 and 1 is in C1, which leaves both
    // shirt sizes; T%1 fails because its name lacks 衫.
    QTest::newRow("parts of texts") << "服" << "衫" << "" << "1" << QStringList{"C1", "C1"};
    QTest::newRow("quote in the name") << "" << "O'N" << "" << "" << QStringList{"ON1"};
    // Every box must match the same row, so a class and a name taken from different products give
    // nothing.
    QTest::newRow("class does not fit the name") << "食品" << "衬衫" << "" << "" << QStringList{};
}

void ProductLookupTest::combinedSearchNeedsEveryBox()
{
    QFETCH(QString, productClass);
    QFETCH(QString, name);
    QFETCH(QString, spec);
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    TestDatabase db;
    storePurchases();

    QStringList found;
    for (const QString &row : rowsOf(ProductLookup::combinedSearch({productClass, name, spec, code})))
        found << row.section(QLatin1Char('/'), 3);
    QCOMPARE(found, codes);
}

void ProductLookupTest::productsOfCodeListEverySpec()
{
    TestDatabase db;
    storePurchases();

    // Lowercase c1 still finds the shirts. The duplicate M row collapses, leaving two sizes with L
    // before M.
    const QList<Product> shirts = ProductLookup::productsOfCode(QStringLiteral("c1"));
    QCOMPARE(shirts.size(), 2);
    QCOMPARE(text(shirts.at(0)), QStringLiteral("服装/衬衫/L/C1"));
    QCOMPARE(text(shirts.at(1)), QStringLiteral("服装/衬衫/M/C1"));
    // Neither C% nor the quoted OR text is a stored code, and both are expected to find nothing,
    // so % and quotes are compared as plain text.
    QVERIFY(ProductLookup::productsOfCode(QStringLiteral("C%")).isEmpty());
    QVERIFY(ProductLookup::productsOfCode(QStringLiteral("x' OR '1'='1")).isEmpty());
    // B1 has an empty spec and still counts as one product.
    QCOMPARE(ProductLookup::productsOfCode(QStringLiteral("B1")).size(), 1);
}

// ---- purchase lookup

void ProductLookupTest::purchaseOpeningShowsAllProductsAndEmptyBoxes()
{
    TestDatabase db;
    storePurchases();
    PurchaseProductLookup lookup;
    Ui::PurchaseProductLookup &f = lookup.form();
    // Text typed before show must be gone once the dialog opens.
    f.searchEdit->setText(QStringLiteral("铅笔"));
    f.productCode->setText(QStringLiteral("P_1"));
    lookup.show();

    QCOMPARE(lookup.windowTitle(), QStringLiteral("快速录入商品编码进行采购登记"));
    // Expects all seven different products, with the duplicated M shirt shown once.
    QCOMPARE(gridRows(f.searchGrid).size(), kDistinct);
    QVERIFY(f.productCode->text().isEmpty());
    QVERIFY(f.productClass->text().isEmpty());
    QVERIFY(f.productName->text().isEmpty());
    QCOMPARE(f.productSpec->currentIndex(), -1);
    QCOMPARE(f.searchGrid->sortMarker(0), GridSortMarker::Descending);
}

void ProductLookupTest::purchaseCodeSharedBySpecsWritesChosenSpec()
{
    TestDatabase db;
    RecordingMessages messages;
    storePurchases();
    QList<Product> written;
    PurchaseProductLookup lookup;
    lookup.setTarget(std::make_unique<RecordingPurchaseTarget>(&written));
    Ui::PurchaseProductLookup &f = lookup.form();
    lookup.show();

    // Setting the code fills class and name, lists every size of the code, and preselects the
    // first size, L.
    f.productCode->setText(QStringLiteral("C1"));
    QCOMPARE(f.productClass->text(), QStringLiteral("服装"));
    QCOMPARE(f.productName->text(), QStringLiteral("衬衫"));
    QCOMPARE(items(f.productSpec), (QStringList{"L", "M"}));
    QCOMPARE(f.productSpec->currentIndex(), 0);

    // Choosing M makes the write carry M instead of the preselected L.
    f.productSpec->setCurrentIndex(1);
    lookup.confirm();
    QCOMPARE(written.size(), 1);
    QCOMPARE(text(written.first()), QStringLiteral("服装/衬衫/M/C1"));
    QVERIFY(!lookup.isVisible());
    QVERIFY(messages.entries().isEmpty());
}

void ProductLookupTest::purchaseUnknownCodeIsRefused()
{
    TestDatabase db;
    RecordingMessages messages;
    storePurchases();
    QList<Product> written;
    PurchaseProductLookup lookup;
    lookup.setTarget(std::make_unique<RecordingPurchaseTarget>(&written));
    Ui::PurchaseProductLookup &f = lookup.form();
    lookup.show();

    // C1 first fills the boxes, so the checks below show that an unknown code clears them again.
    f.productCode->setText(QStringLiteral("C1"));
    f.productCode->setText(QStringLiteral("C1'"));
    QVERIFY(f.productClass->text().isEmpty());
    QVERIFY(f.productName->text().isEmpty());
    QCOMPARE(f.productSpec->count(), 0);

    // An unknown code is refused with exactly one prompt. Nothing is written and the dialog stays
    // open.
    lookup.confirm();
    QVERIFY(written.isEmpty());
    QVERIFY(lookup.isVisible());
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().caption, QStringLiteral("提示"));
    QCOMPARE(messages.last(), QStringLiteral("在已录入的商品采购纪录中未找到该商品编码！"));
}

void ProductLookupTest::purchaseEmptyCodeJustCloses()
{
    TestDatabase db;
    RecordingMessages messages;
    storePurchases();
    QList<Product> written;
    PurchaseProductLookup lookup;
    lookup.setTarget(std::make_unique<RecordingPurchaseTarget>(&written));
    lookup.show();
    // Confirming with no code closes the dialog without a write or a prompt.
    lookup.confirm();
    QVERIFY(!lookup.isVisible());
    QVERIFY(written.isEmpty());
    QVERIFY(messages.entries().isEmpty());
}

void ProductLookupTest::purchaseSearchWithoutMatchEmptiesBoxes()
{
    TestDatabase db;
    storePurchases();
    PurchaseProductLookup lookup;
    Ui::PurchaseProductLookup &f = lookup.form();
    lookup.show();

    // One match is found. Its row fills the boxes, and because the product has no spec, the size
    // list holds one empty item.
    f.searchEdit->setText(QStringLiteral("饼"));
    QCOMPARE(gridRows(f.searchGrid), QStringList{"食品/饼干//B1"});
    QCOMPARE(f.productCode->text(), QStringLiteral("B1"));
    QCOMPARE(f.productClass->text(), QStringLiteral("食品"));
    QCOMPARE(items(f.productSpec), QStringList{""});

    // % is matched literally, so 饼% matches nothing. The grid empties and every box is cleared.
    f.searchEdit->setText(QStringLiteral("饼%"));
    QCOMPARE(f.searchGrid->rowCount(), 0);
    QVERIFY(f.productCode->text().isEmpty());
    QVERIFY(f.productClass->text().isEmpty());
    QVERIFY(f.productName->text().isEmpty());
    QCOMPARE(f.productSpec->count(), 0);
}

void ProductLookupTest::purchaseRowTakesItsSpec()
{
    TestDatabase db;
    storePurchases();
    PurchaseProductLookup lookup;
    Ui::PurchaseProductLookup &f = lookup.form();
    lookup.show();

    // takeRow must take this row's size M, not L, which is the first size of C1.
    const int row = gridRows(f.searchGrid).indexOf(QStringLiteral("服装/衬衫/M/C1"));
    QVERIFY(row >= 0);
    lookup.takeRow(row);
    QCOMPARE(f.productCode->text(), QStringLiteral("C1"));
    QCOMPARE(f.productSpec->currentText(), QStringLiteral("M"));

    // Moving the current row takes the row too.
    const int pencil = gridRows(f.searchGrid).indexOf(QStringLiteral("文具/铅笔/2B/PX1"));
    // Changing only the current row, without calling takeRow, must fill the boxes too.
    f.searchGrid->setCurrentRow(pencil);
    QCOMPARE(f.productCode->text(), QStringLiteral("PX1"));
    QCOMPARE(f.productName->text(), QStringLiteral("铅笔"));
    QCOMPARE(f.productSpec->currentText(), QStringLiteral("2B"));
}

void ProductLookupTest::purchaseKeys()
{
    TestDatabase db;
    storePurchases();
    QList<Product> written;
    PurchaseProductLookup lookup;
    lookup.setTarget(std::make_unique<RecordingPurchaseTarget>(&written));
    Ui::PurchaseProductLookup &f = lookup.form();
    lookup.show();

    // F6 takes the grid's current row.
    QTest::keyClick(f.productCode, Qt::Key_F6);
    // Compares against whatever row is current, so no particular row order is assumed.
    QCOMPARE(f.productCode->text(), f.searchGrid->value(f.searchGrid->currentRow(), QStringLiteral("商品编码")).toString());

    f.productCode->setText(QStringLiteral("P_1"));
    // Return in the code box confirms. P_1 is a known code, so its product is written and the
    // dialog closes.
    QTest::keyClick(f.productCode, Qt::Key_Return);
    QCOMPARE(written.size(), 1);
    QCOMPARE(text(written.first()), QStringLiteral("文具/铅笔/HB/P_1"));
    QVERIFY(!lookup.isVisible());

    // Reopening starts with an empty code; Esc closes without writing.
    lookup.show();
    QVERIFY(f.productCode->text().isEmpty());
    f.productCode->setText(QStringLiteral("C1"));
    // Escape in the search box closes the dialog even though a known code is typed. The list still
    // holds only the earlier P_1 write.
    QTest::keyClick(f.searchEdit, Qt::Key_Escape);
    QVERIFY(!lookup.isVisible());
    QCOMPARE(written.size(), 1);
}

// ---- sales lookup

void ProductLookupTest::salesClassChoiceRunsCascadeAndEnterWrites()
{
    TestDatabase db;
    RecordingMessages messages;
    storePurchases();
    FakeSalesPage::State page;
    SalesProductLookup lookup;
    lookup.setTarget(std::make_unique<FakeSalesPage>(&page));
    Ui::SalesProductLookup &f = lookup.form();
    lookup.show();

    QCOMPARE(lookup.windowTitle(), QStringLiteral("商品编码查询"));
    QCOMPARE(items(f.productClass), (QStringList{"服装", "食品", "文具"})); // pinyin order
    // Nothing counts as chosen before the first pick.
    QVERIFY(!lookup.productChosen);

    // Picking a class cascades. The boxes fill with the first name, size and code the lists offer
    // for that class, here the T-shirt.
    selectComboIndex(f.productClass, 0);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("服装/100%纯棉T恤/XL/T%1"));
    QVERIFY(lookup.productChosen);

    // Picking the shirt refills the size list with L and M, and the boxes move to L, the first
    // size.
    selectComboIndex(f.productName, items(f.productName).indexOf(QStringLiteral("衬衫")));
    QCOMPARE(items(f.productSpec), (QStringList{"L", "M"}));
    QCOMPARE(text(lookup.boxes()), QStringLiteral("服装/衬衫/L/C1"));
    selectComboIndex(f.productSpec, 1);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("服装/衬衫/M/C1"));
    QVERIFY(lookup.productChosen);

    // Return in the size box writes to the page and accepts the dialog without any prompt.
    QTest::keyClick(f.productSpec, Qt::Key_Return);
    QCOMPARE(page.code, QStringLiteral("C1"));
    QCOMPARE(page.selectedSpecs, QList<int>{1}); // M among the code's sizes L, M
    QCOMPARE(lookup.result(), int(QDialog::Accepted));
    QVERIFY(!lookup.isVisible());
    QVERIFY(messages.entries().isEmpty());
}

void ProductLookupTest::salesTypedCodeFillsClassAndName()
{
    TestDatabase db;
    storePurchases();
    FakeSalesPage::State page;
    SalesProductLookup lookup;
    lookup.setTarget(std::make_unique<FakeSalesPage>(&page));
    Ui::SalesProductLookup &f = lookup.form();
    lookup.show();

    // A size not in the (empty) size list is shown as text; the lists follow.
    f.productCode->setEditText(QStringLiteral("P_1"));
    // The typed code brings its whole product into the boxes and counts as a choice.
    QCOMPARE(text(lookup.boxes()), QStringLiteral("文具/铅笔/HB/P_1"));
    QVERIFY(lookup.productChosen);
    QCOMPARE(items(f.productName), (QStringList{"铅笔", "O'Neil笔"})); // pinyin order, Latin after
    // The sizes offered are those of the name 铅笔 across all its codes, 2B and HB, not only the HB
    // of P_1.
    QCOMPARE(items(f.productSpec), (QStringList{"2B", "HB"}));

    // Now the 规格 of the next code is in the list: picked there, the codes follow.
    f.productSpec->setEditText(QString());
    f.productCode->setEditText(QStringLiteral("PX1"));
    QCOMPARE(text(lookup.boxes()), QStringLiteral("文具/铅笔/2B/PX1"));
    // For 铅笔 in size 2B, only PX1 is offered as a code.
    QCOMPARE(items(f.productCode), QStringList{"PX1"});
    QVERIFY(lookup.productChosen);

    // The page's size list for PX1 holds only 2B, so the expected size index is 0.
    lookup.confirm();
    QCOMPARE(page.code, QStringLiteral("PX1"));
    QCOMPARE(page.selectedSpecs, QList<int>{0});
    QCOMPARE(lookup.result(), int(QDialog::Accepted));
}

void ProductLookupTest::salesTypingOnAfterCodeRunsCombinedSearch()
{
    TestDatabase db;
    RecordingMessages messages;
    storePurchases();
    FakeSalesPage::State page;
    SalesProductLookup lookup;
    lookup.setTarget(std::make_unique<FakeSalesPage>(&page));
    Ui::SalesProductLookup &f = lookup.form();
    lookup.show();

    f.productCode->setEditText(QStringLiteral("P_1"));
    QVERIFY(lookup.productChosen);
    // One more character leaves no known code. The choice is dropped, yet the other boxes keep
    // their text.
    f.productCode->setEditText(QStringLiteral("P_1x"));
    QVERIFY(!lookup.productChosen);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("文具/铅笔/HB/P_1x"));

    // Return without a choice searches on all four boxes. P_1x matches no row, so the grid
    // empties, the boxes clear and one prompt appears, while the page receives no code.
    QTest::keyClick(f.productCode, Qt::Key_Return);
    QVERIFY(page.code.isEmpty());
    QVERIFY(lookup.isVisible());
    QCOMPARE(f.searchGrid->rowCount(), 0);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("///"));
    QCOMPARE(messages.texts(), QStringList{"未找到商品，请重新输入！"});
    QCOMPARE(messages.entries().first().caption, QStringLiteral("提示"));
}

void ProductLookupTest::salesConfirmWithoutChoiceSearches_data()
{
    QTest::addColumn<QString>("productClass");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");

    const QString pick = QStringLiteral("请从下表中双击选中要销售的商品！");
    const QString none = QStringLiteral("未找到商品，请重新输入！");
    QTest::newRow("all empty") << "" << "" << kDistinct << pick;
    // 文具 alone matches three rows: both pencils and the O'Neil pen.
    QTest::newRow("typed class") << "文具" << "" << 3 << pick;
    // % is matched literally, so 100% finds only the T-shirt.
    QTest::newRow("percent in the name") << "" << "100%" << 1 << pick;
    // No row has both this class and this name, so the not-found prompt is shown instead of the
    // pick prompt.
    QTest::newRow("no match") << "文具" << "饼干" << 0 << none;
}

void ProductLookupTest::salesConfirmWithoutChoiceSearches()
{
    QFETCH(QString, productClass);
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(QString, message);

    TestDatabase db;
    RecordingMessages messages;
    storePurchases();
    FakeSalesPage::State page;
    SalesProductLookup lookup;
    lookup.setTarget(std::make_unique<FakeSalesPage>(&page));
    Ui::SalesProductLookup &f = lookup.form();
    lookup.show();

    f.productClass->setEditText(productClass);
    f.productName->setEditText(name);
    QVERIFY(!lookup.productChosen);
    // Confirming without a choice only searches. The grid receives the matches, the boxes are
    // cleared, and one prompt either asks for a pick or says nothing was found.
    lookup.confirm();

    QCOMPARE(f.searchGrid->rowCount(), rows);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("///"));
    QVERIFY(!lookup.productChosen);
    QVERIFY(lookup.isVisible());
    QVERIFY(page.code.isEmpty());
    QCOMPARE(messages.texts(), QStringList{message});
}

void ProductLookupTest::salesOpeningClearsLeftOverSearch()
{
    TestDatabase db;
    storePurchases();
    SalesProductLookup lookup;
    Ui::SalesProductLookup &f = lookup.form();
    lookup.show();

    // Two pencil rows match. The boxes take the 2B/PX1 row, and it counts as chosen.
    f.searchEdit->setText(QStringLiteral("铅笔"));
    QCOMPARE(f.searchGrid->rowCount(), 2);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("文具/铅笔/2B/PX1"));
    QVERIFY(lookup.productChosen);
    lookup.hide();

    // Reopening clears the search text, so the grid lists all seven products again and the boxes
    // are empty.
    lookup.show();
    QVERIFY(f.searchEdit->text().isEmpty());
    QCOMPARE(f.searchGrid->rowCount(), kDistinct);
    QCOMPARE(text(lookup.boxes()), QStringLiteral("///"));
    QVERIFY(!lookup.productChosen);
}

void ProductLookupTest::salesSpecOnlySelectedWhenPageShowsSameProduct()
{
    TestDatabase db;
    storePurchases();
    FakeSalesPage::State page;
    // The page will show a product name that differs from the one chosen in the lookup.
    page.nameOverride = QStringLiteral("别的商品");
    SalesProductLookup lookup;
    lookup.setTarget(std::make_unique<FakeSalesPage>(&page));
    Ui::SalesProductLookup &f = lookup.form();
    lookup.show();

    lookup.takeRow(gridRows(f.searchGrid).indexOf(QStringLiteral("服装/衬衫/M/C1")));
    QVERIFY(lookup.productChosen);
    // The code is still written, but because the page shows another product, no size is selected.
    lookup.confirm();
    QCOMPARE(page.code, QStringLiteral("C1"));
    QVERIFY(page.selectedSpecs.isEmpty());
    QCOMPARE(lookup.result(), int(QDialog::Accepted));
}

void ProductLookupTest::salesLookupWithoutPurchasesOffersPurchasePage_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void ProductLookupTest::salesLookupWithoutPurchasesOffersPurchasePage()
{
    QFETCH(bool, yes);
    // No purchases are stored, so opening the sales lookup asks whether to open the purchase page
    // first.
    TestDatabase db;
    RecordingMessages messages;
    // The recorded answer to the question decides whether the callback runs.
    messages.answer(yes);
    FakeSalesPage::State page;
    int opened = 0;

    openSalesLookup(nullptr, std::make_unique<FakeSalesPage>(&page), [&opened] { ++opened; });

    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().kind, QStringLiteral("question"));
    QCOMPARE(messages.entries().first().caption, QStringLiteral("提示"));
    QCOMPARE(messages.last(), QStringLiteral("您尚未登记商品，是否先打开“采购进货”界面增加商品信息！"));
    // The callback runs only on yes. In both cases salesLookup() gives no dialog afterwards.
    QCOMPARE(opened, yes ? 1 : 0);
    QVERIFY(!salesLookup());
}
