/*
 * Drives the phrase dialog TFrmCYDX against a test database, with the message boxes recorded
 * instead of shown. Each test opens a fresh TestDatabase, fills the cydx table with setPhrases,
 * and calls FormShow before any command. It then checks three results: the recorded messages, the
 * stored texts read back in ID order, and the dialog's grid and result. A row counts as picked
 * only after DBGridEh1CellClick or a double click; moving the grid cursor alone does not pick a
 * row.
 */
#include "MessagingTests.h"

#include "Grid.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TFrmCYDX.h"
#include "TestDatabase.h"
#include "ui_TFrmCYDX.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QtTest>

namespace {
// Reads texts in ID order, so each comparison checks both what is stored and the order it was
// inserted in.
QStringList storedTexts()
{
    QStringList texts;
    QSqlQuery q = Sql::run(QStringLiteral("SELECT 短信内容 FROM cydx ORDER BY ID"));
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

// Clears the table before inserting, so an empty list leaves no phrases. The rows get their IDs in
// list order.
void setPhrases(const QStringList &texts)
{
    Sql::exec(QStringLiteral("DELETE FROM cydx"));
    for (const QString &text : texts)
        Sql::exec(QStringLiteral("INSERT INTO cydx (短信内容) VALUES (?)"), {text});
}

// The earlier selection is cleared first, so only the listed rows end up selected. Selecting
// column 0 with the Rows flag extends each pick to the whole row.
void selectRows(DataGrid *grid, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid->view()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(grid->view()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
}

void PhrasesTest::addStoresTheTrimmedText()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲")});
    TFrmCYDX dialog;
    dialog.FormShow();
    // Leading and trailing spaces are expected to be trimmed: the stored text loses them and is
    // appended after 甲.
    dialog.form().edDX->setPlainText(QStringLiteral("  新品到货，欢迎光临  "));
    dialog.cButton_inClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("增加成功！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("新品到货，欢迎光临")}));
    QCOMPARE(dialog.form().DBGridEh1->rowCount(), 2);
}

void PhrasesTest::emptyTextIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    // A null string and strings of only spaces, newlines or tabs are all refused alike.
    QTest::newRow("add empty") << "add" << QString();
    QTest::newRow("add blanks") << "add" << QStringLiteral("   \n ");
    QTest::newRow("edit empty") << "edit" << QString();
    QTest::newRow("edit blanks") << "edit" << QStringLiteral(" \t ");
}

void PhrasesTest::emptyTextIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    TFrmCYDX dialog;
    dialog.FormShow();
    // Row 0 is picked first, so an edit that fails can only have failed because of the text.
    dialog.DBGridEh1CellClick(0);
    dialog.form().edDX->setPlainText(text);
    if (command == QLatin1String("add"))
        dialog.cButton_inClick();
    else
        dialog.BtnEditCKClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("短信内容不能为空！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

void PhrasesTest::withoutAPickedRowNothingActs_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
    QTest::newRow("pick") << "pick";
}

void PhrasesTest::withoutAPickedRowNothingActs()
{
    QFETCH(QString, command);
    TestDatabase db;
    RecordingMessages messages;
    // A yes answer is queued, so a delete would go ahead if it asked. The refusal must therefore
    // come before any question.
    messages.answer(true);
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    TFrmCYDX dialog;
    dialog.FormShow();
    // Moving the cursor to row 1 does not pick it, so every command still finds no picked row.
    dialog.form().DBGridEh1->setCurrentRow(1);
    dialog.form().edDX->setPlainText(QStringLiteral("丙"));
    if (command == QLatin1String("edit"))
        dialog.BtnEditCKClick();
    else if (command == QLatin1String("delete"))
        dialog.cButton_delClick();
    else
        dialog.sbxzClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您尚未选中记录。")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QVERIFY(dialog.ChosenText.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void PhrasesTest::editChangesTheClickedRow()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    TFrmCYDX dialog;
    dialog.FormShow();
    // The edit button stays disabled until a row is clicked, and the click loads that row's text
    // into the edit.
    QVERIFY(!dialog.form().BtnEditCK->isEnabled());
    dialog.DBGridEh1CellClick(1);
    QCOMPARE(dialog.form().edDX->toPlainText(), QStringLiteral("乙"));
    QVERIFY(dialog.form().BtnEditCK->isEnabled());
    QVERIFY(dialog.form().cButton_del->isEnabled());
    // The cursor moving elsewhere does not change which row is edited.
    dialog.form().DBGridEh1->setCurrentRow(2);
    dialog.form().edDX->setPlainText(QStringLiteral(" 乙改 "));
    dialog.BtnEditCKClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("修改成功！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙改"), QStringLiteral("丙")}));
    // The grid shows the new text in row 1 as well as the table, so it is refreshed after the
    // edit.
    QCOMPARE(dialog.form().DBGridEh1->value(1, QStringLiteral("短信内容")).toString(), QStringLiteral("乙改"));
}

void PhrasesTest::deleteAsksOnceNamingTheSelectedRows()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")});
    TFrmCYDX dialog;
    dialog.FormShow();
    // The click picks row 3, but three rows are selected, so the question names 3 rows. The rows
    // deleted are 甲, 乙 and 丁, which leaves 丙.
    dialog.DBGridEh1CellClick(3);
    selectRows(dialog.form().DBGridEh1, {0, 1, 3});
    messages.answer(true);
    dialog.cButton_delClick();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！"),
                                            QStringLiteral("删除记录成功！")}));
    QCOMPARE(messages.entries().first().kind, QStringLiteral("question"));
    QCOMPARE(storedTexts(), QStringList{QStringLiteral("丙")});
    QCOMPARE(dialog.form().DBGridEh1->rowCount(), 1);

    // One row: the clicked one, with the single-row question.
    messages.clear();
    // Only one row is left, and it is clicked with no wider selection, so the single-row question
    // is asked instead.
    dialog.DBGridEh1CellClick(0);
    messages.answer(true);
    dialog.cButton_delClick();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确定要删除这条记录吗？！"),
                                            QStringLiteral("删除记录成功！")}));
    QVERIFY(storedTexts().isEmpty());
}

void PhrasesTest::deleteAnsweredNoKeepsEverything()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    TFrmCYDX dialog;
    dialog.FormShow();
    dialog.DBGridEh1CellClick(0);
    // A no answer stops the delete after the question, and no success message follows.
    messages.answer(false);
    dialog.cButton_delClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));

    // A row deleted behind the list's back: nothing goes, and no success is reported.
    messages.clear();
    // 甲 is removed directly in SQL, while the dialog still has row 0 picked from its earlier
    // click.
    Sql::exec(QStringLiteral("DELETE FROM cydx WHERE 短信内容 = ?"), {QStringLiteral("甲")});
    messages.answer(true);
    dialog.cButton_delClick();
    QCOMPARE(messages.last(), QStringLiteral("数据处理失败！"));
}

void PhrasesTest::pickAndDoubleClickChooseAndClose()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    TFrmCYDX dialog;
    dialog.FormShow();
    dialog.DBGridEh1CellClick(1);
    // The cursor moves to row 0 after row 1 was clicked, yet the pick returns 乙, the clicked row.
    dialog.form().DBGridEh1->setCurrentRow(0);
    dialog.sbxzClick();
    QCOMPARE(dialog.ChosenText, QStringLiteral("乙"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The result is reset and the dialog reopened, so Accepted below can only come from the double
    // click.
    dialog.setResult(QDialog::Rejected);
    dialog.FormShow();
    // A double click chooses row 0 without any earlier click, and neither choice shows a message.
    dialog.DBGridEh1DblClick(0);
    QCOMPARE(dialog.ChosenText, QStringLiteral("甲"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(messages.texts().isEmpty());
}

void PhrasesTest::everyOpeningStartsWithoutChoiceOrPick()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    TFrmCYDX dialog;
    dialog.FormShow();
    dialog.DBGridEh1CellClick(0);
    dialog.sbxzClick();
    QCOMPARE(dialog.ChosenText, QStringLiteral("甲"));

    // The next opening closed with 关闭 hands back nothing.
    dialog.FormShow();
    QVERIFY(dialog.ChosenText.isEmpty());
    QVERIFY(dialog.SelectedPhraseId.isEmpty());
    QVERIFY(!dialog.form().cButton_del->isEnabled());
    dialog.form().sbcancel->click();
    QVERIFY(dialog.ChosenText.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // A delete in an opening without a click deletes nothing and says so.
    messages.answer(true);
    dialog.cButton_delClick();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您尚未选中记录。")});
    QCOMPARE(storedTexts().size(), 2);
}

void PhrasesTest::textIsHeldToTheColumnsLength()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({});
    TFrmCYDX dialog;
    dialog.FormShow();
    // The edit itself holds at most 255 characters, so 300 typed characters leave 255, and those
    // 255 are stored.
    dialog.form().edDX->setPlainText(QString(300, QLatin1Char('x')));
    QCOMPARE(dialog.form().edDX->toPlainText().size(), 255);
    dialog.cButton_inClick();
    QCOMPARE(storedTexts(), QStringList{QString(255, QLatin1Char('x'))});
}
