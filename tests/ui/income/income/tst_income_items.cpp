/*
 * Tests the activity-item catalogue in hdmc through IncomeItemDialog and IncomeItemsWindow. It
 * covers duplicate checks on add and edit, listing by type tree and search, add, edit and delete
 * from the window, the dialog's type tree, and picking an item. Each test builds its own
 * IncomeTestBase, so it starts from the seeded catalogue of 13 items. Dialogs are driven by direct
 * calls or by the runDialog hook, so no modal loop runs. Calling setResult(-1) first lets result()
 * show whether the dialog closed.
 */
#include "IncomeTest.h"
#include "tst_income_items.h"

#include "ActivityItems.h"
#include "IncomeItemsWindow.h"
#include "IncomeItemDialog.h"
#include "ui_IncomeItemsWindow.h"
#include "ui_IncomeItemDialog.h"

#include <QtTest>

namespace {

// "name/type" of the items with these names, in id order.
QStringList items(const QStringList &names)
{
    QStringList out;
    // The name filter is done here, not in SQL, so the id order of the query is kept. Names not in
    // the list are skipped.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 活动名称, 活动类型 FROM hdmc ORDER BY id"));
    while (q.next())
        if (names.contains(q.value(0).toString()))
            out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

qint64 itemId(const QString &name, const QString &type)
{
    return Sql::scalar(QStringLiteral("SELECT id FROM hdmc WHERE 活动名称 = ? AND 活动类型 = ?"), {name, type}).toLongLong();
}

QTreeWidgetItem *typeNode(IncomeItemsWindow &w, const QString &type)
{
    // The tree has one root whose children are the types. An empty type returns the root, and an
    // unknown one returns nullptr.
    QTreeWidgetItem *root = w.form().typeTree->topLevelItem(0);
    if (type.isEmpty())
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == type)
            return root->child(i);
    return nullptr;
}

}

void ItemsTest::dialogSave_data()
{
    QTest::addColumn<QString>("edited"); // "name/type" of the item edited; empty: add
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("before"); // "name/type" of an item added before the save

    // Duplicates are judged on name and type together, so the same name under another type is
    // accepted.
    const QString exists = QStringLiteral("该活动名称已存在！");
    const QStringList seeded = {QStringLiteral("房租/经营支出"), QStringLiteral("税费/经营支出")};
    // The padded name still matches 房租, so names are trimmed for the check. On a duplicate the
    // name field is emptied, on an empty name it keeps its text, and on success the dialog closes
    // with the text left.
    QTest::newRow("add existing name and type") << "" << "经营支出" << " 房租 " << exists << false << "" << seeded << "";
    QTest::newRow("add same name under another type")
        << "" << "日常支出" << " 房租 " << "活动登记成功！" << true << " 房租 "
        << QStringList{QStringLiteral("房租/经营支出"), QStringLiteral("税费/经营支出"), QStringLiteral("房租/日常支出")} << "";
    QTest::newRow("add empty name") << "" << "经营支出" << "  " << "活动名称不能为空！" << false << "  " << seeded << "";
    QTest::newRow("edit the type only")
        << "房租/经营支出" << "日常支出" << "房租" << "活动修改成功！" << true << "房租"
        << QStringList{QStringLiteral("房租/日常支出"), QStringLiteral("税费/经营支出")} << "";
    // Saving an item unchanged matches only its own row, which does not count as a duplicate.
    QTest::newRow("edit the remark only") << "房租/经营支出" << "经营支出" << "房租" << "活动修改成功！" << true << "房租"
                                          << seeded << "";
    QTest::newRow("edit into another item") << "税费/经营支出" << "经营支出" << "房租" << exists << false << "" << seeded << "";
    QTest::newRow("rename") << "税费/经营支出" << "经营支出" << "印花税" << "活动修改成功！" << true << "印花税"
                            << QStringList{QStringLiteral("房租/经营支出"), QStringLiteral("印花税/经营支出")} << "";
    // The type alone changed onto an item that exists: refused like a new
    // duplicate, so two identical items never stand side by side.
    QTest::newRow("edit the type only onto an existing item")
        << "房租/日常支出" << "经营支出" << "房租" << exists << false << ""
        << QStringList{QStringLiteral("房租/经营支出"), QStringLiteral("税费/经营支出"), QStringLiteral("房租/日常支出")}
        << "房租/日常支出";
}

void ItemsTest::dialogSave()
{
    QFETCH(QString, edited);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, closed);
    QFETCH(QString, nameAfter);
    QFETCH(QStringList, stored);
    QFETCH(QString, before);

    IncomeTestBase base;
    // before adds one extra row first. The last data row needs 房租 under 日常支出 so that it can be
    // edited.
    if (!before.isEmpty())
        Sql::exec(QStringLiteral("INSERT INTO hdmc(活动名称, 活动类型) VALUES(?, ?)"),
                  {before.section(QLatin1Char('/'), 0, 0), before.section(QLatin1Char('/'), 1)});
    IncomeItemDialog dialog;
    if (!edited.isEmpty()) {
        dialog.mode = IncomeItemDialog::Mode::Edit;
        // Edit mode targets the row by id, looked up from name and type.
        dialog.editedId = itemId(edited.section(QLatin1Char('/'), 0, 0), edited.section(QLatin1Char('/'), 1));
    }
    dialog.form().itemTypeEdit->setText(type);
    dialog.form().itemNameEdit->setText(name);
    dialog.form().memoEdit->setText(QStringLiteral("月付"));
    // Result -1 marks the dialog as still open, so result() != -1 afterwards means saveEntry
    // closed it.
    dialog.prepareOnShow();
    dialog.setResult(-1);
    dialog.saveEntry();

    QCOMPARE(base.messages.texts(), QStringList{message});
    QCOMPARE(dialog.result() != -1, closed);
    QCOMPARE(dialog.form().itemNameEdit->text(), nameAfter);
    // Only the three names the rows touch are compared, so the other seeded items do not matter.
    QCOMPARE(items({QStringLiteral("房租"), QStringLiteral("税费"), QStringLiteral("印花税")}), stored);
}

void ItemsTest::listByTypeAndName()
{
    IncomeTestBase base;
    IncomeItemDialog dialog;
    IncomeItemsWindow window(dialog);
    DataGrid *grid = window.form().itemsGrid;
    // The root shows all 13 seeded items, with the id column hidden.
    QCOMPARE(grid->rowCount(), 13);
    QVERIFY(!grid->view()->isColumnHidden(grid->columnOf(QStringLiteral("活动名称"))));
    QVERIFY(grid->view()->isColumnHidden(grid->columnOf(QStringLiteral("id"))));

    // Choosing a type narrows the list to that type's items, here four of them.
    window.form().typeTree->setCurrentItem(typeNode(window, QStringLiteral("日常支出")));
    QCOMPARE(listed(grid, QStringLiteral("活动名称")),
             (QStringList{QStringLiteral("车辆交通"), QStringLiteral("维修保养"), QStringLiteral("日常用品"),
                          QStringLiteral("医疗保健")}));

    // The search looks at every type, whatever the tree shows; a click is
    // forgotten by the next load.
    window.itemsGridRowClicked(0);
    QVERIFY(window.form().editButton->isEnabled());
    window.form().searchEdit->setText(QStringLiteral("费"));
    QCOMPARE(listed(grid, QStringLiteral("活动名称")),
             (QStringList{QStringLiteral("水电费"), QStringLiteral("税费"), QStringLiteral("杂费")}));
    // The reload caused by the search forgets the click, so the selected id is empty and edit and
    // delete are disabled.
    QVERIFY(window.selectedItemId.isEmpty());
    QVERIFY(!window.form().editButton->isEnabled());
    QVERIFY(!window.form().deleteButton->isEnabled());

    // % and _ are plain characters in the search.
    window.form().searchEdit->setText(QStringLiteral("%"));
    QCOMPARE(grid->rowCount(), 0);

    // Choosing the root lists all 13 again even though % is still typed, so a tree choice does not
    // apply the search text.
    window.form().typeTree->setCurrentItem(typeNode(window, QString()));
    QCOMPARE(grid->rowCount(), 13);
}

void ItemsTest::addAndEditThroughTheWindow()
{
    IncomeTestBase base;
    IncomeItemDialog dialog;
    IncomeItemsWindow window(dialog);
    DataGrid *grid = window.form().itemsGrid;
    QString typedName;
    QStringList shownTypes;
    // This replaces the modal run. It records the type the dialog shows, types the name, saves,
    // and returns the dialog's result.
    window.runDialog = [&](IncomeItemDialog &d) {
        shownTypes << d.form().itemTypeEdit->text();
        d.form().itemNameEdit->setText(typedName);
        d.prepareOnShow();
        d.setResult(-1);
        d.saveEntry();
        return d.result();
    };

    // Root selected, no type yet: the first type is offered.
    window.form().typeTree->setCurrentItem(typeNode(window, QString()));
    typedName = QStringLiteral("广告费");
    window.addRecord();
    // With the root chosen and no type used yet, the dialog offers the first type.
    QCOMPARE(shownTypes.last(), QStringLiteral("经营支出"));
    QCOMPARE(base.messages.last(), QStringLiteral("活动登记成功！"));
    QVERIFY(rowOf(grid, QStringLiteral("活动名称"), QStringLiteral("广告费")) >= 0); // shown at once

    // With a type chosen in the tree, that type.
    window.form().typeTree->setCurrentItem(typeNode(window, QStringLiteral("日常收入")));
    typedName = QStringLiteral("利息");
    window.addRecord();
    QCOMPARE(shownTypes.last(), QStringLiteral("日常收入"));
    QVERIFY(itemId(QStringLiteral("利息"), QStringLiteral("日常收入")) > 0);

    // Back on the root, the dialog keeps the type it showed last.
    window.form().typeTree->setCurrentItem(typeNode(window, QString()));
    typedName = QStringLiteral("理财收益");
    window.addRecord();
    QCOMPARE(shownTypes.last(), QStringLiteral("日常收入"));

    // Edit without a click: refused.
    base.messages.clear();
    // No row has been clicked since the last load, so edit is refused.
    window.editRecord();
    QCOMPARE(base.messages.texts(), QStringList{QStringLiteral("当前表记录为空。")});

    // Edit acts on the clicked row, wherever the cursor went since.
    window.form().typeTree->setCurrentItem(typeNode(window, QString()));
    const int rent = rowOf(grid, QStringLiteral("活动名称"), QStringLiteral("房租"));
    window.itemsGridRowClicked(rent);
    // The cursor moves to row 0 after the click, but the rename must still land on the clicked
    // row.
    grid->setCurrentRow(0);
    typedName = QStringLiteral("店面租金");
    window.editRecord();
    QCOMPARE(base.messages.last(), QStringLiteral("活动修改成功！"));
    // 房租 is gone and the new name keeps its type. 经营鼓励资金 is included to show the other rows are
    // untouched.
    QCOMPARE(items({QStringLiteral("店面租金"), QStringLiteral("房租"), QStringLiteral("经营鼓励资金")}),
             (QStringList{QStringLiteral("经营鼓励资金/经营收入"), QStringLiteral("店面租金/经营支出")}));
}

void ItemsTest::deleteItems()
{
    IncomeTestBase base;
    IncomeItemDialog dialog;
    IncomeItemsWindow window(dialog);
    DataGrid *grid = window.form().itemsGrid;

    // Nothing is clicked or selected, so the delete is refused without a question.
    window.deleteRecords();
    QCOMPARE(base.messages.texts(), QStringList{QStringLiteral("当前表记录为空。")});

    // One clicked row: asked by itself; No keeps it.
    base.messages.clear();
    window.itemsGridRowClicked(rowOf(grid, QStringLiteral("活动名称"), QStringLiteral("房租")));
    window.deleteRecords();
    // The recorder answers No by default, so all 13 rows stay.
    QCOMPARE(base.messages.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？！")});
    QCOMPARE(grid->rowCount(), 13);

    // Three selected rows: the count is asked, all three go.
    base.messages.clear();
    selectRows(grid, {0, 1, 2});
    // The names are read before the delete, because the rows shift afterwards.
    const QStringList gone = {grid->value(0, QStringLiteral("活动名称")).toString(),
                              grid->value(1, QStringLiteral("活动名称")).toString(),
                              grid->value(2, QStringLiteral("活动名称")).toString()};
    base.messages.answer(true);
    window.deleteRecords();
    QCOMPARE(base.messages.texts(),
             (QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！"), QStringLiteral("删除记录成功！")}));
    // 13 - 3 = 10 rows remain, and none of the three names is still in hdmc.
    QCOMPARE(grid->rowCount(), 10);
    QVERIFY(items(gone).isEmpty());
    QVERIFY(window.selectedItemId.isEmpty());

    // A row that is gone already is not reported as deleted.
    base.messages.clear();
    window.itemsGridRowClicked(0);
    // The clicked row is removed first, so the delete affects nothing and reports failure.
    Sql::exec(QStringLiteral("DELETE FROM hdmc WHERE id = ?"), {window.selectedItemId});
    base.messages.answer(true);
    window.deleteRecords();
    QCOMPARE(base.messages.last(), QStringLiteral("数据处理失败！"));
}

void ItemsTest::dialogTypeTree()
{
    IncomeTestBase base;
    IncomeItemDialog dialog;
    dialog.show();
    Ui::IncomeItemDialog &f = dialog.form();
    // The tree starts hidden while already holding six type entries.
    QVERIFY(f.typeTree->isHidden());
    QCOMPARE(f.typeTree->topLevelItemCount(), 6);

    // browse toggles the tree. Here it shows the tree, and the two calls below leave it hidden as
    // it was.
    dialog.browse();
    QVERIFY(!f.typeTree->isHidden());
    // Selecting a type copies its text into the type field.
    f.typeTree->setCurrentItem(f.typeTree->topLevelItem(5));
    QCOMPARE(f.itemTypeEdit->text(), QStringLiteral("银行存入"));
    // A double-click on a type hides the tree again.
    emit f.typeTree->itemDoubleClicked(f.typeTree->topLevelItem(5), 0);
    QVERIFY(f.typeTree->isHidden());
    dialog.browse();
    dialog.browse();
    QVERIFY(f.typeTree->isHidden());
}

void ItemsTest::choosing()
{
    IncomeTestBase base;
    IncomeItemDialog dialog;
    IncomeItemsWindow window(dialog);
    DataGrid *grid = window.form().itemsGrid;

    // "选中" without a click: told, closed, nothing chosen.
    window.prepareOnShow();
    window.setResult(-1);
    window.pickRow();
    QCOMPARE(base.messages.texts(), QStringList{QStringLiteral("你尚未在下表中选择某一活动。")});
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.pickedName.isEmpty());

    // "选中" takes the clicked row, not the cursor's.
    window.itemsGridRowClicked(rowOf(grid, QStringLiteral("活动名称"), QStringLiteral("银行存款")));
    // The cursor moves away after the click. pickRow must still take the clicked row.
    grid->setCurrentRow(0);
    window.pickRow();
    QCOMPARE(window.pickedName + window.pickedType, QStringLiteral("银行存款银行存入"));

    // A double-click chooses its own row.
    window.prepareOnShow();
    window.itemsGridRowDoubleClicked(rowOf(grid, QStringLiteral("活动名称"), QStringLiteral("房租")));
    QCOMPARE(ActivityItems::entryText(window.pickedName, window.pickedType), QStringLiteral("房租(经营支出)"));
}
