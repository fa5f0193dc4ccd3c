/*
 * Tests the phrase dialog against a fresh test database. Each test fills the cydx table through
 * setPhrases, builds a PhrasesDialog and loads its grid with prepareOnShow. It then drives the
 * dialog through its slot methods and form widgets, and checks the texts captured by
 * RecordingMessages and the table contents read back by storedTexts. The tests expect a row to
 * count as picked only after phrasesGridRowClicked or a double click, so moving the grid's current
 * row does not choose what edit, delete or pick act on. They also expect every prepareOnShow to
 * drop the previous pick and chosen text.
 */
#include "MessagingTests.h"

#include "DataGrid.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "PhrasesDialog.h"
#include "TestDatabase.h"
#include "ui_PhrasesDialog.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QtTest>

namespace {
QStringList storedTexts()
{
    QStringList texts;
    // Ordering by ID returns the texts in insertion order, so the comparisons can rely on
    // position.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 短信内容 FROM cydx ORDER BY ID"));
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

void setPhrases(const QStringList &texts)
{
    // The table is emptied first so that it holds exactly the given texts, with IDs in the order
    // given.
    Sql::exec(QStringLiteral("DELETE FROM cydx"));
    for (const QString &text : texts)
        Sql::exec(QStringLiteral("INSERT INTO cydx (短信内容) VALUES (?)"), {text});
}

void selectRows(DataGrid *grid, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid->view()->selectionModel();
    // Earlier selections are cleared so only the listed rows end up selected. The Rows flag widens
    // each column-0 index to its whole row.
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
    // One existing row makes the added text land second, which shows that add appends rather than
    // replaces.
    setPhrases({QStringLiteral("甲")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    // The leading and trailing blanks are expected to be stripped before storing, while the
    // full-width comma inside the text stays.
    dialog.form().phraseText->setPlainText(QStringLiteral("  新品到货，欢迎光临  "));
    dialog.addRecord();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("增加成功！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("新品到货，欢迎光临")}));
    // The grid is expected to be reloaded after the insert, so it shows both rows.
    QCOMPARE(dialog.form().phrasesGrid->rowCount(), 2);
}

void PhrasesTest::emptyTextIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    // Both the null string and whitespace-only strings (spaces, newline, tab) must count as empty,
    // for add and for edit alike.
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
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    // A row is picked first so that edit gets past the no-pick check and reaches the empty-text
    // refusal.
    dialog.phrasesGridRowClicked(0);
    dialog.form().phraseText->setPlainText(text);
    if (command == QLatin1String("add"))
        dialog.addRecord();
    else
        dialog.editRecord();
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
    // Any confirmation is pre-answered with yes, so the refusal checked below can only come from
    // the missing click.
    messages.answer(true);
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    // Setting the current row moves the cursor only, and the test expects this not to count as a
    // pick.
    dialog.form().phrasesGrid->setCurrentRow(1);
    dialog.form().phraseText->setPlainText(QStringLiteral("丙"));
    if (command == QLatin1String("edit"))
        dialog.editRecord();
    else if (command == QLatin1String("delete"))
        dialog.deleteRecords();
    else
        dialog.pickRow();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您尚未选中记录。")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    // Pick must leave chosenText empty and must not accept the dialog when nothing was clicked.
    QVERIFY(dialog.chosenText.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void PhrasesTest::editChangesTheClickedRow()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    // Edit stays disabled until a row is clicked.
    QVERIFY(!dialog.form().editButton->isEnabled());
    dialog.phrasesGridRowClicked(1);
    QCOMPARE(dialog.form().phraseText->toPlainText(), QStringLiteral("乙"));
    QVERIFY(dialog.form().editButton->isEnabled());
    QVERIFY(dialog.form().deleteButton->isEnabled());
    // The cursor moving elsewhere does not change which row is edited.
    dialog.form().phrasesGrid->setCurrentRow(2);
    // The text is trimmed to the edited value and written to the clicked row (index 1), not to
    // current row 2.
    dialog.form().phraseText->setPlainText(QStringLiteral(" 乙改 "));
    dialog.editRecord();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("修改成功！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙改"), QStringLiteral("丙")}));
    // The grid row is updated in place at the clicked index.
    QCOMPARE(dialog.form().phrasesGrid->value(1, QStringLiteral("短信内容")).toString(), QStringLiteral("乙改"));
}

void PhrasesTest::deleteAsksOnceNamingTheSelectedRows()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    // The clicked row 3 lies inside the selection. With several rows selected, the selection
    // decides, so the question names 3 records.
    dialog.phrasesGridRowClicked(3);
    selectRows(dialog.form().phrasesGrid, {0, 1, 3});
    messages.answer(true);
    dialog.deleteRecords();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！"),
                                            QStringLiteral("删除记录成功！")}));
    QCOMPARE(messages.entries().first().kind, QStringLiteral("question"));
    // Removing rows 0, 1 and 3 of four leaves only the third text.
    QCOMPARE(storedTexts(), QStringList{QStringLiteral("丙")});
    QCOMPARE(dialog.form().phrasesGrid->rowCount(), 1);

    // One row: the clicked one, with the single-row question.
    messages.clear();
    // With only the clicked row in play, the question switches to the single-record wording.
    dialog.phrasesGridRowClicked(0);
    messages.answer(true);
    dialog.deleteRecords();
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("您确定要删除这条记录吗？！"),
                                            QStringLiteral("删除记录成功！")}));
    QVERIFY(storedTexts().isEmpty());
}

void PhrasesTest::deleteAnsweredNoKeepsEverything()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    dialog.phrasesGridRowClicked(0);
    // A "no" answer stops after the question, with no success message and no rows removed.
    messages.answer(false);
    dialog.deleteRecords();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？！")});
    QCOMPARE(storedTexts(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));

    // A row deleted behind the list's back: nothing goes, and no success is reported.
    messages.clear();
    // The row the dialog still holds as picked is removed directly, so the delete affects no row
    // and the last message must be the failure text.
    Sql::exec(QStringLiteral("DELETE FROM cydx WHERE 短信内容 = ?"), {QStringLiteral("甲")});
    messages.answer(true);
    dialog.deleteRecords();
    QCOMPARE(messages.last(), QStringLiteral("数据处理失败！"));
}

void PhrasesTest::pickAndDoubleClickChooseAndClose()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    dialog.phrasesGridRowClicked(1);
    // The cursor moves to row 0, but pickRow must still hand back the clicked row 1.
    dialog.form().phrasesGrid->setCurrentRow(0);
    dialog.pickRow();
    QCOMPARE(dialog.chosenText, QStringLiteral("乙"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The result is reset to Rejected so the next Accepted check proves the double click accepts
    // again. prepareOnShow clears the earlier pick.
    dialog.setResult(QDialog::Rejected);
    dialog.prepareOnShow();
    // A double click picks and accepts in one step, without pickRow.
    dialog.phrasesGridRowDoubleClicked(0);
    QCOMPARE(dialog.chosenText, QStringLiteral("甲"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Picking shows no message in either path.
    QVERIFY(messages.texts().isEmpty());
}

void PhrasesTest::everyOpeningStartsWithoutChoiceOrPick()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({QStringLiteral("甲"), QStringLiteral("乙")});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    dialog.phrasesGridRowClicked(0);
    dialog.pickRow();
    QCOMPARE(dialog.chosenText, QStringLiteral("甲"));

    // The next opening closed with 关闭 hands back nothing.
    dialog.prepareOnShow();
    QVERIFY(dialog.chosenText.isEmpty());
    QVERIFY(dialog.selectedPhraseId.isEmpty());
    QVERIFY(!dialog.form().deleteButton->isEnabled());
    // The close button rejects the dialog and leaves chosenText empty.
    dialog.form().closeButton->click();
    QVERIFY(dialog.chosenText.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // A delete in an opening without a click deletes nothing and says so.
    messages.answer(true);
    // The pick was cleared by prepareOnShow, so delete is refused even though the answer is yes.
    dialog.deleteRecords();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您尚未选中记录。")});
    QCOMPARE(storedTexts().size(), 2);
}

void PhrasesTest::textIsHeldToTheColumnsLength()
{
    TestDatabase db;
    RecordingMessages messages;
    setPhrases({});
    PhrasesDialog dialog;
    dialog.prepareOnShow();
    // The editor is expected to cap 300 typed characters at 255, and exactly those 255 are stored.
    dialog.form().phraseText->setPlainText(QString(300, QLatin1Char('x')));
    QCOMPARE(dialog.form().phraseText->toPlainText().size(), 255);
    dialog.addRecord();
    QCOMPARE(storedTexts(), QStringList{QString(255, QLatin1Char('x'))});
}
