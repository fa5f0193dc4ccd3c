/*
 * Tests the partner entry dialog inside a TestDatabase. Each test sets partnerKind and
 * currentUserName, calls prepareOnShow to set up the form, and fills widgets through form(). It
 * then saves with saveEntry or a key press. Outcomes are read from table KhGHS and from the
 * messages that RecordingMessages catches. The cases cover the duplicate check, trimming, an empty
 * name, resetting the form between openings, the salesperson box and length limits in both the
 * widgets and PartnerRecords::add.
 */
#include "SideWindowTests.h"

#include "PartnerRecords.h"
#include "RecordingMessages.h"
#include "Schema.h"
#include "Sql.h"
#include "PartnerEntryDialog.h"
#include "TestDatabase.h"
#include "ui_PartnerEntryDialog.h"

#include <QSqlQuery>
#include <QtTest>

using PartnerNames::Kind;

namespace {

// Stores a partner with only its code set, which gives the duplicate test a name to collide with.
void addPartner(Kind kind, const QString &name)
{
    PartnerRecords::Partner p;
    p.code = name;
    PartnerRecords::add(kind, p);
}

// Counts partner rows of every kind. A refusal leaves the count unchanged, and an accepted save
// raises it by one.
int partnerRows()
{
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM KhGHS")).toInt();
}

}

// Each row stores one partner and then types a name for a new one. The row names read 1, 2 and 3
// as customer, supplier and other partner, and the Supplier save below stores Peotype 2.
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
    // A stored "A%" must not match "AB", so the check has to treat % literally and not as a LIKE
    // wildcard.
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
    // The partner is seeded before the dialog is prepared, so the name already exists when
    // saveEntry checks it.
    addPartner(Kind(storedKind), stored);

    PartnerEntryDialog dialog;
    dialog.partnerKind = Kind(newKind);
    // partnerKind is set before prepareOnShow, because preparing sets the form up for that kind.
    dialog.prepareOnShow();
    dialog.form().shortNameEdit->setText(typed);
    dialog.saveEntry();

    // A refusal gives exactly one message of kind "dialog" that names the kind word twice. Only
    // the seeded row remains, and the dialog is not accepted.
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
        // The accepted name is the typed text trimmed, so " 华丰 " would come back as "华丰".
        QCOMPARE(dialog.shortName(), typed.trimmed());
    }
}

void PartnerDialogTest::savesAllFieldsTrimmed()
{
    TestDatabase db;
    RecordingMessages messages;
    PartnerEntryDialog dialog;
    dialog.partnerKind = Kind::Supplier;
    // The 超级用户 user leaves the salesperson box editable, as salespersonFollowsTheUser shows, so
    // the salesperson typed below is kept.
    dialog.currentUserName = QStringLiteral("超级用户");
    dialog.prepareOnShow();
    Ui::PartnerEntryDialog &f = dialog.form();
    f.shortNameEdit->setText(QStringLiteral(" 华丰 "));
    f.contactEdit->setText(QStringLiteral("王工"));
    f.phoneEdit->setText(QStringLiteral("0571-1234"));
    f.mobileEdit->setText(QStringLiteral("139"));
    f.addressEdit->setText(QStringLiteral("杭州 "));
    f.companyEdit->setText(QStringLiteral("华丰公司"));
    f.emailEdit->setText(QStringLiteral("a@b.cn"));
    f.faxEdit->setText(QStringLiteral("fax"));
    f.postcodeEdit->setText(QStringLiteral("310000"));
    f.salespersonBox->setEditText(QStringLiteral("小李"));
    f.webSiteEdit->setText(QStringLiteral("www"));
    // Index 1 of the sex box is stored in Peosex as 女, as the expected string shows.
    f.sexBox->setCurrentIndex(1);
    f.qqEdit->setText(QStringLiteral("qq"));
    f.jobBox->setEditText(QStringLiteral("采购"));
    f.memoEdit->setText(QStringLiteral("备注"));
    // Enter in the memo saves.
    QTest::keyClick(f.memoEdit, Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Sql::Rows q = Sql::run(QStringLiteral("SELECT Peocode, PeoContPeoname, PeoTel, Peomobil, PeoAddr, PeoCompanyname, "
                                          "PeoEmail, Peofax, Peopostcode, Peoywy, Peowww, Peosex, PeoQQ, Peojob, PeoMemo, "
                                          "Peotype FROM KhGHS"));
    QVERIFY(q.next());
    QStringList stored;
    // The 16 values match the 16 selected columns. Joining them with '|' lets one comparison check
    // them all.
    for (int i = 0; i < 16; ++i)
        stored << q.value(i).toString();
    // The blanks around 华丰 and 杭州 are gone, and the final 2 is the Peotype of a Supplier.
    QCOMPARE(stored.join(QLatin1Char('|')), QStringLiteral("华丰|王工|0571-1234|139|杭州|华丰公司|a@b.cn|fax|310000|小李|"
                                                           "www|女|qq|采购|备注|2"));
}

void PartnerDialogTest::emptyShortNameIsRefused()
{
    TestDatabase db;
    RecordingMessages messages;
    PartnerEntryDialog dialog;
    dialog.partnerKind = Kind::Other;
    dialog.prepareOnShow();
    // A name of blanks only counts as empty, so trimming has to come before the empty check.
    dialog.form().shortNameEdit->setText(QStringLiteral("   "));
    dialog.saveEntry();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("往来单位名称不能为空！")});
    QCOMPARE(partnerRows(), 0);

    // Esc closes without storing.
    dialog.form().shortNameEdit->setText(QStringLiteral("某单位"));
    // Esc rejects the dialog even though the field now holds a valid name, and nothing is written.
    QTest::keyClick(dialog.form().shortNameEdit, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(partnerRows(), 0);
}

void PartnerDialogTest::everyOpeningStartsEmpty()
{
    TestDatabase db;
    RecordingMessages messages;
    PartnerEntryDialog dialog;
    dialog.partnerKind = Kind::Customer;
    // prepareOnShow also relabels the form for the kind: the customer label here and the supplier
    // company label after the second preparing.
    dialog.prepareOnShow();
    QCOMPARE(dialog.form().shortNameLabel->text(), QStringLiteral("客户简称（必填）"));
    dialog.form().shortNameEdit->setText(QStringLiteral("张三"));
    dialog.form().emailEdit->setText(QStringLiteral("x@y"));
    dialog.form().sexBox->setCurrentIndex(0);
    dialog.form().jobBox->setCurrentIndex(2);

    // Preparing the same dialog again must clear every field set above, including the combo boxes,
    // whose current text becomes empty.
    dialog.partnerKind = Kind::Supplier;
    dialog.prepareOnShow();
    QVERIFY(dialog.form().shortNameEdit->text().isEmpty());
    QVERIFY(dialog.form().emailEdit->text().isEmpty());
    QVERIFY(dialog.form().sexBox->currentText().isEmpty());
    QVERIFY(dialog.form().jobBox->currentText().isEmpty());
    QCOMPARE(dialog.form().companyLabel->text(), QStringLiteral("供货商公司名"));
}

void PartnerDialogTest::salespersonFollowsTheUser()
{
    TestDatabase db;
    RecordingMessages messages;
    // These two users, plus the 超级用户 entry listed first, make the three salesperson choices
    // checked below.
    Sql::exec(QStringLiteral("INSERT INTO userinfo(userId, userName) VALUES('u1', '小李'), ('u2', '小王')"));
    PartnerEntryDialog dialog;
    dialog.currentUserName = QStringLiteral("小王");
    dialog.prepareOnShow();
    QCOMPARE(dialog.form().salespersonBox->count(), 3);
    QCOMPARE(dialog.form().salespersonBox->itemText(0), QStringLiteral("超级用户"));
    QCOMPARE(dialog.form().salespersonBox->currentText(), QStringLiteral("小王"));
    // Any user other than 超级用户 is locked to their own name as salesperson, and that name is what
    // gets stored.
    QVERIFY(!dialog.form().salespersonBox->isEnabled());
    dialog.form().shortNameEdit->setText(QStringLiteral("张三"));
    dialog.saveEntry();
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT Peoywy FROM KhGHS")).toString(), QStringLiteral("小王"));

    // Preparing again as 超级用户 unlocks the box.
    dialog.currentUserName = QStringLiteral("超级用户");
    dialog.prepareOnShow();
    QVERIFY(dialog.form().salespersonBox->isEnabled());
}

void PartnerDialogTest::entryFieldsHoldTheirColumnsLength()
{
    TestDatabase db;
    RecordingMessages messages;
    PartnerEntryDialog dialog;
    dialog.prepareOnShow();
    // Forty characters are typed, but the field keeps only as many as the schema gives for column
    // Peocode.
    dialog.form().shortNameEdit->setText(QString(40, QLatin1Char('x')));
    QCOMPARE(dialog.form().shortNameEdit->text().size(), Schema::maxLength(QStringLiteral("KhGHS"), QStringLiteral("Peocode")));
    dialog.form().contactEdit->setText(QString(40, QLatin1Char('y')));
    // The contact field caps at 10 characters, checked here as a plain number rather than a schema
    // lookup.
    QCOMPARE(dialog.form().contactEdit->text().size(), 10);

    // What reaches the store past the fields is refused whole.
    PartnerRecords::Partner tooLong;
    tooLong.code = QStringLiteral("ok");
    // Twenty-one characters are more than the email column holds. add throws Sql::Error instead of
    // shortening the value, and no row is written.
    tooLong.email = QString(21, QLatin1Char('e'));
    QVERIFY_THROWS_EXCEPTION(Sql::Error, PartnerRecords::add(Kind::Customer, tooLong));
    QCOMPARE(partnerRows(), 0);
}
