/*
 * Tests the partner dialog TFrmWLDW against a fresh TestDatabase, with RecordingMessages catching
 * what it would show. Each test sets PartnerType and, where needed, CurrentUserName, then calls
 * FormShow, fills the widgets of form(), and saves through spSkinButton7Click or a key press. Each
 * then checks the KhGHS table (row count or stored columns), the recorded messages and the
 * dialog's result.
 */
#include "SideWindowTests.h"

#include "PartnerRecords.h"
#include "RecordingMessages.h"
#include "Schema.h"
#include "Sql.h"
#include "TFrmWLDW.h"
#include "TestDatabase.h"
#include "ui_TFrmWLDW.h"

#include <QSqlQuery>
#include <QtTest>

using PartnerNames::Kind;

namespace {

// Stores a partner straight through PartnerRecords::add, bypassing the dialog, with only its code
// set. The table then already holds one row before the dialog is opened.
void addPartner(Kind kind, const QString &name)
{
    PartnerRecords::Partner p;
    p.code = name;
    PartnerRecords::add(kind, p);
}

// Counts rows of every kind in KhGHS, so a save shows up as the count rising by one.
int partnerRows()
{
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM KhGHS")).toInt();
}

}

// Kinds are given as ints and cast to Kind. Going by the rows, 1, 2 and 3 are customer, supplier
// and other partner. A name is refused only when the kind matches and the names agree after
// trimming and ignoring letter case. The last row stores "A%" and types "AB": a LIKE match would
// treat % as a wildcard, so this row expects no refusal.
void PartnerDialogTest::duplicateTestIsPerKindWithoutCase_data()
{
    QTest::addColumn<int>("storedKind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("newKind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    QTest::newRow("same name, same kind") << 1 << "华丰" << 1 << "华丰" << true;
    QTest::newRow("other letter case") << 2 << "Acme" << 2 << "ACME" << true;
    QTest::newRow("blanks around") << 3 << "Acme" << 3 << "  acme " << true;
    QTest::newRow("customer name as supplier") << 1 << "华丰" << 2 << "华丰" << false;
    QTest::newRow("supplier name as other partner") << 2 << "Acme" << 3 << "acme" << false;
    QTest::newRow("percent is no wildcard") << 1 << "A%" << 1 << "AB" << false;
}

void PartnerDialogTest::duplicateTestIsPerKindWithoutCase()
{
    QFETCH(int, storedKind);
    QFETCH(QString, stored);
    QFETCH(int, newKind);
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    TestDatabase db;
    RecordingMessages messages;
    // The stored partner must exist before FormShow and the save for the duplicate test to see it.
    addPartner(Kind(storedKind), stored);

    TFrmWLDW dialog;
    dialog.PartnerType = Kind(newKind);
    dialog.FormShow();
    dialog.form().EdPeoName->setText(typed);
    // Calls the save handler directly instead of clicking the button.
    dialog.spSkinButton7Click();

    // A refusal shows exactly one message of kind "dialog", with the kind word inserted twice into
    // its text. It stores nothing, so one row remains, and it leaves the dialog not accepted. An
    // accepted save adds the second row and shortName returns the trimmed text.
    if (refused) {
        const QString kind = PartnerNames::kindWord(Kind(newKind));
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, QStringLiteral("dialog"));
        QCOMPARE(messages.last(), QStringLiteral("该") + kind + QStringLiteral("简称已被使用,请重新输入另外一个") + kind
                                      + QStringLiteral("简称"));
        QCOMPARE(partnerRows(), 1);
        QVERIFY(dialog.result() != QDialog::Accepted);
    } else {
        QVERIFY(messages.entries().isEmpty());
        QCOMPARE(partnerRows(), 2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.shortName(), typed.trimmed());
    }
}

// Every field is filled, and Return in the memo saves. The stored row shows that surrounding
// blanks are trimmed (" 华丰 " and "杭州 "). It also shows that sex index 1 is stored as 女 and that a
// supplier's Peotype is 2.
void PartnerDialogTest::savesAllFieldsTrimmed()
{
    TestDatabase db;
    RecordingMessages messages;
    TFrmWLDW dialog;
    dialog.PartnerType = Kind::Supplier;
    dialog.CurrentUserName = QStringLiteral("超级用户");
    dialog.FormShow();
    Ui::TFrmWLDW &f = dialog.form();
    f.EdPeoName->setText(QStringLiteral(" 华丰 "));
    f.EdPeoContPeoname->setText(QStringLiteral("王工"));
    f.EdPeoTel->setText(QStringLiteral("0571-1234"));
    f.EdPeomobil->setText(QStringLiteral("139"));
    f.MemoPeoAddr->setText(QStringLiteral("杭州 "));
    f.EdPeoCompanyname->setText(QStringLiteral("华丰公司"));
    f.EdPeoEmail->setText(QStringLiteral("a@b.cn"));
    f.EdPeofax->setText(QStringLiteral("fax"));
    f.EdPeopostcode->setText(QStringLiteral("310000"));
    f.edPeoywy->setEditText(QStringLiteral("小李"));
    f.EdPeowww->setText(QStringLiteral("www"));
    f.edpeosex->setCurrentIndex(1);
    f.EdPeoQQ->setText(QStringLiteral("qq"));
    f.edpeojob->setEditText(QStringLiteral("采购"));
    f.MemoPeoMemo->setText(QStringLiteral("备注"));
    // Enter in the memo saves.
    QTest::keyClick(f.MemoPeoMemo, Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QSqlQuery q = Sql::run(QStringLiteral("SELECT Peocode, PeoContPeoname, PeoTel, Peomobil, PeoAddr, PeoCompanyname, "
                                          "PeoEmail, Peofax, Peopostcode, Peoywy, Peowww, Peosex, PeoQQ, Peojob, PeoMemo, "
                                          "Peotype FROM KhGHS"));
    QVERIFY(q.next());
    QStringList stored;
    // 16 is the number of columns in the SELECT above, read in that order.
    for (int i = 0; i < 16; ++i)
        stored << q.value(i).toString();
    QCOMPARE(stored.join(QLatin1Char('|')), QStringLiteral("华丰|王工|0571-1234|139|杭州|华丰公司|a@b.cn|fax|310000|小李|"
                                                           "www|女|qq|采购|备注|2"));
}

// A name of only blanks counts as empty, so one message appears and no row is stored. Escape then
// rejects the dialog even though a name has been typed.
void PartnerDialogTest::emptyShortNameIsRefused()
{
    TestDatabase db;
    RecordingMessages messages;
    TFrmWLDW dialog;
    dialog.PartnerType = Kind::Other;
    dialog.FormShow();
    dialog.form().EdPeoName->setText(QStringLiteral("   "));
    dialog.spSkinButton7Click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("往来单位名称不能为空！")});
    QCOMPARE(partnerRows(), 0);

    // Esc closes without storing.
    dialog.form().EdPeoName->setText(QStringLiteral("某单位"));
    QTest::keyClick(dialog.form().EdPeoName, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(partnerRows(), 0);
}

// A second FormShow with another kind clears the fields and combo boxes typed into before. It also
// relabels the captions for the new kind.
void PartnerDialogTest::everyOpeningStartsEmpty()
{
    TestDatabase db;
    RecordingMessages messages;
    TFrmWLDW dialog;
    dialog.PartnerType = Kind::Customer;
    dialog.FormShow();
    QCOMPARE(dialog.form().spSkinLabel41->text(), QStringLiteral("客户简称（必填）"));
    dialog.form().EdPeoName->setText(QStringLiteral("张三"));
    dialog.form().EdPeoEmail->setText(QStringLiteral("x@y"));
    dialog.form().edpeosex->setCurrentIndex(0);
    dialog.form().edpeojob->setCurrentIndex(2);

    dialog.PartnerType = Kind::Supplier;
    dialog.FormShow();
    QVERIFY(dialog.form().EdPeoName->text().isEmpty());
    QVERIFY(dialog.form().EdPeoEmail->text().isEmpty());
    QVERIFY(dialog.form().edpeosex->currentText().isEmpty());
    QVERIFY(dialog.form().edpeojob->currentText().isEmpty());
    QCOMPARE(dialog.form().spSkinLabel47->text(), QStringLiteral("供货商公司名"));
}

// Two users are seeded, yet the combo holds three entries with 超级用户 first. The current user is
// preselected and locked, and the save stores that name. The combo is enabled only for 超级用户.
void PartnerDialogTest::salespersonFollowsTheUser()
{
    TestDatabase db;
    RecordingMessages messages;
    Sql::exec(QStringLiteral("INSERT INTO userinfo(userId, userName) VALUES('u1', '小李'), ('u2', '小王')"));
    TFrmWLDW dialog;
    dialog.CurrentUserName = QStringLiteral("小王");
    dialog.FormShow();
    QCOMPARE(dialog.form().edPeoywy->count(), 3);
    QCOMPARE(dialog.form().edPeoywy->itemText(0), QStringLiteral("超级用户"));
    QCOMPARE(dialog.form().edPeoywy->currentText(), QStringLiteral("小王"));
    QVERIFY(!dialog.form().edPeoywy->isEnabled());
    dialog.form().EdPeoName->setText(QStringLiteral("张三"));
    dialog.spSkinButton7Click();
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT Peoywy FROM KhGHS")).toString(), QStringLiteral("小王"));

    dialog.CurrentUserName = QStringLiteral("超级用户");
    dialog.FormShow();
    QVERIFY(dialog.form().edPeoywy->isEnabled());
}

// The short-name field is capped at the Peocode column's length and the contact field at 10
// characters. Text longer than that is cut at entry.
void PartnerDialogTest::entryFieldsHoldTheirColumnsLength()
{
    TestDatabase db;
    RecordingMessages messages;
    TFrmWLDW dialog;
    dialog.FormShow();
    dialog.form().EdPeoName->setText(QString(40, QLatin1Char('x')));
    QCOMPARE(dialog.form().EdPeoName->text().size(), Schema::maxLength(QStringLiteral("KhGHS"), QStringLiteral("Peocode")));
    dialog.form().EdPeoContPeoname->setText(QString(40, QLatin1Char('y')));
    QCOMPARE(dialog.form().EdPeoContPeoname->text().size(), 10);

    // What reaches the store past the fields is refused whole.
    PartnerRecords::Partner tooLong;
    tooLong.code = QStringLiteral("ok");
    tooLong.email = QString(21, QLatin1Char('e'));
    // Past the fields, a 21-character email makes PartnerRecords::add throw Sql::Error. No row is
    // left, not even with the valid code.
    QVERIFY_THROWS_EXCEPTION(Sql::Error, PartnerRecords::add(Kind::Customer, tooLong));
    QCOMPARE(partnerRows(), 0);
}
