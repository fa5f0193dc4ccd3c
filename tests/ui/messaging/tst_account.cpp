/*
 * Tests SmsAccountPanel against a fresh TestDatabase, the fake SMS library, and RecordingMessages,
 * which captures message boxes instead of showing them. Each case seeds the dxzc table and drives
 * the panel through prepareOnShow, openRegistration and an action method. It then checks three
 * outputs together: the stored dxzc rows, the library calls in the fake's log, and the captured
 * messages. fillDetails leaves the postcode empty, so the default the panel supplies shows up in
 * the call and the settings file.
 */
#include "MessagingTests.h"

#include "FakeSms.h"
#include "RecordingMessages.h"
#include "SettingsFile.h"
#include "SmsAccountPanel.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "ui_SmsAccountPanel.h"

#include <QtTest>

namespace {
// Reads serial, password and signature of every dxzc row in ID order, so a comparison also catches
// an extra or duplicated row.
QList<QStringList> storedRows()
{
    QList<QStringList> rows;
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 序列号, 密码, 签名 FROM dxzc ORDER BY ID"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return rows;
}

// Fills every required detail except the postcode; a test then blanks one edit to reach one
// particular check.
void fillDetails(Ui::SmsAccountPanel &f)
{
    f.companyEdit->setText(QStringLiteral("星辰商店"));
    f.contactEdit->setText(QStringLiteral("张三"));
    f.phoneEdit->setText(QStringLiteral("010-1234"));
    f.mobileEdit->setText(QStringLiteral("13900000000"));
    f.emailEdit->setText(QStringLiteral("a@b.cn"));
    f.addressEdit->setText(QStringLiteral("北京路1号"));
    f.postcodeEdit->clear();
}
}

void AccountTest::refusedBeforeAnythingIsStored_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // A serial or password that is empty or only blanks gives the fill-in message. The 9 check
    // looks at the password as typed, so " 9123" is refused, while "9abc " in the registration
    // case passes and is stored trimmed.
    QTest::newRow("no serial") << QStringLiteral("  ") << QStringLiteral("9123") << QStringLiteral("请填写卡号和密码！");
    QTest::newRow("no password") << QStringLiteral("SN") << QString() << QStringLiteral("请填写卡号和密码！");
    QTest::newRow("password of blanks") << QStringLiteral("SN") << QStringLiteral("   ") << QStringLiteral("请填写卡号和密码！");
    QTest::newRow("leading blank") << QStringLiteral("SN") << QStringLiteral(" 9123") << QStringLiteral("卡号或密码不正确！");
    QTest::newRow("not 9") << QStringLiteral("SN") << QStringLiteral("8123") << QStringLiteral("卡号或密码不正确！");
}

void AccountTest::refusedBeforeAnythingIsStored()
{
    QFETCH(QString, serial);
    QFETCH(QString, password);
    QFETCH(QString, message);
    TestDatabase db;
    RecordingMessages messages;
    FakeSms fake(db.home().path());
    // An existing row lets the case show that a refusal leaves the stored account untouched.
    Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('OLD', '9old', '店')"));
    SmsAccountPanel panel;
    panel.prepareOnShow();
    fillDetails(panel.form());
    panel.form().serialEdit->setText(serial);
    panel.form().passwordEdit->setText(password);
    // The details are all valid, so only the serial and password can cause the refusal.
    panel.openRegistration();
    panel.registerAccount();
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().text, message);
    QCOMPARE(messages.entries().first().caption, QStringLiteral("提示"));
    // A refusal reaches neither the database nor the library nor the settings file, where the
    // company key stays absent.
    QCOMPARE(storedRows(), (QList<QStringList>{{QStringLiteral("OLD"), QStringLiteral("9old"), QStringLiteral("店")}}));
    QVERIFY(fake.calls().isEmpty());
    QVERIFY(!SettingsFile().hasKey(QStringLiteral("dx"), QStringLiteral("Edt_EntName")));
}

void AccountTest::registrationReplacesTheRowAndCallsTheLibrary()
{
    TestDatabase db;
    RecordingMessages messages;
    FakeSms fake(db.home().path());
    Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('OLD', '9old', '旧签名')"));
    SmsAccountPanel panel;
    panel.prepareOnShow();
    // The details group starts hidden, and only openRegistration shows it.
    QVERIFY(panel.form().detailsGroup->isHidden());
    panel.openRegistration();
    QVERIFY(!panel.form().detailsGroup->isHidden());
    fillDetails(panel.form());
    panel.form().serialEdit->setText(QStringLiteral(" 6SDK-1 "));
    panel.form().passwordEdit->setText(QStringLiteral("9abc "));
    panel.registerAccount();

    // Serial and password are trimmed, the old row is replaced rather than joined by a second one,
    // and the signature becomes empty.
    QCOMPARE(storedRows(), (QList<QStringList>{{QStringLiteral("6SDK-1"), QStringLiteral("9abc"), QString()}}));
    // The library gets the password without its leading 9 ("9abc" becomes "abc"), the phone number
    // again in the fax slot, and 100000 for the empty postcode.
    const QList<QStringList> expected = {
        {QStringLiteral("Register"), QStringLiteral("6SDK-1"), QStringLiteral("abc"), QStringLiteral("星辰商店"),
         QStringLiteral("张三"), QStringLiteral("010-1234"), QStringLiteral("13900000000"), QStringLiteral("a@b.cn"),
         QStringLiteral("010-1234"), QStringLiteral("北京路1号"), QStringLiteral("100000")}};
    QCOMPARE(fake.calls(), expected);
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().kind, QStringLiteral("dialog"));
    QCOMPARE(messages.last(), QStringLiteral("成功!"));
    QVERIFY(panel.form().detailsGroup->isHidden());

    // The details, postcode default included, are written to the dx group of the settings file.
    const SettingsFile settings;
    QCOMPARE(settings.readString(QStringLiteral("dx"), QStringLiteral("Edt_PostCode")), QStringLiteral("100000"));
    QCOMPARE(settings.readString(QStringLiteral("dx"), QStringLiteral("Edt_EntName")), QStringLiteral("星辰商店"));
    QCOMPARE(settings.readString(QStringLiteral("dx"), QStringLiteral("Edt_Address")), QStringLiteral("北京路1号"));

    // A refusal from the gateway still hides the panel and keeps the new row.
    messages.clear();
    // Any code other than 1 gives the server failure message, while the row stored before the call
    // stays.
    fake.setResult(10);
    panel.openRegistration();
    panel.registerAccount();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("服务器返回:客户端注册失败")});
    QVERIFY(panel.form().detailsGroup->isHidden());
    QCOMPARE(storedRows().size(), 1);
}

void AccountTest::missingDetailStopsBeforeTheLibrary_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");
    QTest::newRow("company") << 0 << QStringLiteral("请填写企业名称");
    QTest::newRow("contact") << 1 << QStringLiteral("请填写联系人");
    QTest::newRow("phone") << 2 << QStringLiteral("请填写电话");
    QTest::newRow("mobile") << 3 << QStringLiteral("请填写手机");
    QTest::newRow("e-mail") << 4 << QStringLiteral("请填写电子邮件");
    QTest::newRow("address") << 5 << QStringLiteral("请填写地址");
}

void AccountTest::missingDetailStopsBeforeTheLibrary()
{
    QFETCH(int, index);
    QFETCH(QString, message);
    TestDatabase db;
    RecordingMessages messages;
    FakeSms fake(db.home().path());
    SmsAccountPanel panel;
    panel.prepareOnShow();
    panel.openRegistration();
    Ui::SmsAccountPanel &f = panel.form();
    fillDetails(f);
    // The edits are in the order the panel checks them, so index picks both the blanked edit and
    // the expected message.
    const QList<QLineEdit *> edits = {f.companyEdit, f.contactEdit, f.phoneEdit,
                                      f.mobileEdit, f.emailEdit, f.addressEdit};
    edits[index]->setText(QStringLiteral("  "));
    // A later detail missing as well: the earlier one is named.
    if (index < 5)
        f.addressEdit->clear();
    f.serialEdit->setText(QStringLiteral("SN"));
    f.passwordEdit->setText(QStringLiteral("9x"));
    panel.registerAccount();
    QCOMPARE(messages.texts(), QStringList{message});
    // The row is stored before the details are checked: serial and password are saved even though
    // the library is never called.
    QCOMPARE(storedRows(), (QList<QStringList>{{QStringLiteral("SN"), QStringLiteral("9x"), QString()}}));
    QVERIFY(fake.calls().isEmpty());
    // The details group stays open so the user can complete the form.
    QVERIFY(!f.detailsGroup->isHidden());
}

void AccountTest::showingFillsTheEditsFromTheStore()
{
    TestDatabase db;
    RecordingMessages messages;
    {
        SmsAccountPanel panel;
        // This text is typed before prepareOnShow. Serial and password are overwritten from the
        // empty store, while a detail edit with no settings key keeps its text.
        panel.form().serialEdit->setText(QStringLiteral("typed"));
        panel.form().companyEdit->setText(QStringLiteral("已输入"));
        panel.prepareOnShow();
        QVERIFY(panel.form().serialEdit->text().isEmpty());
        QVERIFY(panel.form().passwordEdit->text().isEmpty());
        QVERIFY(panel.shownSignature.isEmpty());
        // Without a stored key the edit keeps its text.
        QCOMPARE(panel.form().companyEdit->text(), QStringLiteral("已输入"));
    }
    Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('SN-9', '9pw', '【星辰】')"));
    SettingsFile settings;
    settings.writeString(QStringLiteral("dx"), QStringLiteral("Edt_EntName"), QStringLiteral("星辰商店"));
    settings.writeString(QStringLiteral("dx"), QStringLiteral("Edt_PostCode"), QStringLiteral("200000"));
    SmsAccountPanel panel;
    // openRegistration runs before prepareOnShow, so showing must hide the details group again.
    panel.openRegistration();
    panel.prepareOnShow();
    QCOMPARE(panel.form().serialEdit->text(), QStringLiteral("SN-9"));
    QCOMPARE(panel.form().passwordEdit->text(), QStringLiteral("9pw"));
    QCOMPARE(panel.shownSignature, QStringLiteral("【星辰】"));
    QCOMPARE(panel.form().companyEdit->text(), QStringLiteral("星辰商店"));
    QCOMPARE(panel.form().postcodeEdit->text(), QStringLiteral("200000"));
    QVERIFY(panel.form().detailsGroup->isHidden());
    QVERIFY(messages.texts().isEmpty());
}

void AccountTest::cancellationPassesTheTrimmedSerial()
{
    TestDatabase db;
    RecordingMessages messages;
    FakeSms fake(db.home().path());
    Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('SN', '9pw', '')"));
    SmsAccountPanel panel;
    panel.prepareOnShow();
    // The serial comes from the edit, not from the stored SN, and is trimmed before UnRegister.
    panel.form().serialEdit->setText(QStringLiteral(" 卡号-7 "));
    // Code 5 has no message of its own, so the panel shows it with its number.
    fake.setResult(5);
    panel.unregisterAccount();
    QCOMPARE(fake.calls(), (QList<QStringList>{{QStringLiteral("UnRegister"), QStringLiteral("卡号-7")}}));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("其它错误值: 5")});
    QCOMPARE(messages.entries().first().kind, QStringLiteral("dialog"));
    // Cancelling leaves the stored row in place.
    QCOMPARE(storedRows().size(), 1);
}

void AccountTest::balance_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // Code 1 shows the bytes the library copied, followed by the unit. Any other code shows the
    // failure message. Without the library no call is made and the load failure is shown.
    QTest::newRow("balance") << true << 1 << QByteArray("88.5") << QStringLiteral("88.5 元");
    QTest::newRow("failure") << true << 12 << QByteArray("88.5") << QStringLiteral("服务器返回:查询余额失败");
    QTest::newRow("no library") << false << 1 << QByteArray("88.5") << QStringLiteral("加载 EUCPComm.DLL 动态库失败");
}

void AccountTest::balance()
{
    QFETCH(bool, installed);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    TestDatabase db;
    RecordingMessages messages;
    // With installed false the library is not copied, so loading it fails.
    FakeSms fake(db.home().path(), installed);
    fake.setResult(result);
    fake.setBalance(bytes);
    SmsAccountPanel panel;
    panel.prepareOnShow();
    // The trailing blank checks that the serial is trimmed before the call; the test only counts
    // the calls.
    panel.form().serialEdit->setText(QStringLiteral("SN "));
    panel.showBalance();
    QCOMPARE(messages.texts(), QStringList{shown});
    QCOMPARE(messages.entries().first().kind, QStringLiteral("dialog"));
    QCOMPARE(fake.calls().size(), installed ? 1 : 0);
}
