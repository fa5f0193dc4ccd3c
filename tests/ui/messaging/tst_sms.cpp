/*
 * Tests SmsClient, which loads a messaging library by name from a folder and forwards account,
 * send and balance calls to it. It also tests SmsResult::message, which turns a result code into
 * display text. FakeSms places a library in the TestHome folder that records each call with its
 * arguments, so the tests can check the call names, argument order and GBK encoding that SmsClient
 * passes on. The tests expect every method to return SmsClient::NotLoaded when loading fails, and
 * the balance string to be written only when the call returns 1.
 */
#include "FakeSms.h"
#include "SmsClient.h"
#include "SmsResult.h"
#include "TestHome.h"

#include <QStringEncoder>
#include <QtTest>

// QTEST_GUILESS_MAIN runs these slots without creating a GUI application.
class SmsClientTest : public QObject
{
    Q_OBJECT
private slots:
    void resultMessages_data();
    void resultMessages();
    void missingLibraryIsNotLoadedForEveryCall();
    void loadsTheLibraryByNameFromTheProgramFolder();
    void argumentsGoInGbkInTheirOrder();
    void resultCodesPassThrough();
    void balanceText_data();
    void balanceText();
};

// Listed codes map to fixed texts, and some pairs share one (20 and 21, 112 and 113). -1 gives the
// load-failure text. Unlisted codes such as 5, 6 and -7 fall back to a generic text with the
// number appended.
void SmsClientTest::resultMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << QStringLiteral("成功!");
    QTest::newRow("0") << 0 << QStringLiteral("失败!");
    QTest::newRow("2") << 2 << QStringLiteral("服务器返回:重复登录，如在同一TCP/IP连接中连续两次以上请求登录");
    QTest::newRow("18") << 18 << QStringLiteral("服务器返回:发送定时信息失败 序列号非法或者余额不足");
    QTest::newRow("20") << 20 << QStringLiteral("服务器返回:审核失败");
    QTest::newRow("21") << 21 << QStringLiteral("服务器返回:审核失败");
    QTest::newRow("27") << 27 << QStringLiteral("服务器返回:查询单条短信费用错误码");
    QTest::newRow("103") << 103 << QStringLiteral("注册企业基本信息失败，当软件注册号码注册成功,但整体还是失败，要重新注册");
    QTest::newRow("110") << 110 << QStringLiteral("短信内容为空或超长（70个汉字）");
    QTest::newRow("112") << 112 << QStringLiteral("定时时间为空或格式不正确");
    QTest::newRow("113") << 113 << QStringLiteral("定时时间为空或格式不正确");
    QTest::newRow("201") << 201 << QStringLiteral("计费失败，请充值");
    QTest::newRow("999") << 999 << QStringLiteral("函数调用频率过快");
    QTest::newRow("-1") << -1 << QStringLiteral("加载 EUCPComm.DLL 动态库失败");
    QTest::newRow("5") << 5 << QStringLiteral("其它错误值: 5");
    QTest::newRow("6") << 6 << QStringLiteral("其它错误值: 6");
    QTest::newRow("-7") << -7 << QStringLiteral("其它错误值: -7");
}

void SmsClientTest::resultMessages()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(SmsResult::message(code), text);
}

void SmsClientTest::missingLibraryIsNotLoadedForEveryCall()
{
    TestHome home;
    // The client is pointed at a file that does not exist in the home folder, so loading fails.
    SmsClient client(home.file(QStringLiteral("nothing-here")));
    QString balance = QStringLiteral("untouched");
    QCOMPARE(client.registerAccount(QStringLiteral("1"), QStringLiteral("2"), {}), SmsClient::NotLoaded);
    QCOMPARE(client.unregisterAccount(QStringLiteral("1")), SmsClient::NotLoaded);
    QCOMPARE(client.send(QStringLiteral("1"), QStringLiteral("139"), QStringLiteral("x")), SmsClient::NotLoaded);
    QCOMPARE(client.sendScheduled(QStringLiteral("1"), QStringLiteral("139"), QStringLiteral("x"),
                                  QStringLiteral("20240101120000")),
             SmsClient::NotLoaded);
    // The balance string must keep its prior value when the library is not loaded.
    QCOMPARE(client.balance(QStringLiteral("1"), &balance), SmsClient::NotLoaded);
    QCOMPARE(balance, QStringLiteral("untouched"));
}

void SmsClientTest::loadsTheLibraryByNameFromTheProgramFolder()
{
    TestHome home;
    {
        // With false as the second argument the client cannot load the library, and the test
        // checks that no call reaches the fake.
        FakeSms fake(home.path(), false);
        // A default-constructed client is expected to find the library by name in the program
        // folder that TestHome provides.
        SmsClient client;
        QCOMPARE(client.unregisterAccount(QStringLiteral("A1")), SmsClient::NotLoaded);
        QVERIFY(fake.calls().isEmpty());
    }
    // The inner scope has already destroyed the first fake, so this one is created fresh at the
    // same path.
    FakeSms fake(home.path());
    SmsClient client;
    QCOMPARE(client.unregisterAccount(QStringLiteral("A1")), SmsClient::Success);
    QCOMPARE(fake.calls(), (QList<QStringList>{{QStringLiteral("UnRegister"), QStringLiteral("A1")}}));
}

void SmsClientTest::argumentsGoInGbkInTheirOrder()
{
    TestHome home;
    FakeSms fake(home.path());
    SmsClient client;
    SmsClient::Holder holder{QStringLiteral("星辰商店"), QStringLiteral("张三"), QStringLiteral("010-1234"),
                             QStringLiteral("13900000000"), QStringLiteral("a@b.cn"), QStringLiteral("北京路1号"),
                             QStringLiteral("100000")};
    // FakeSms returns 1 by default, which SmsResult maps to its success text.
    QCOMPARE(client.registerAccount(QStringLiteral("SN-1"), QStringLiteral("pw"), holder), 1);
    QCOMPARE(client.send(QStringLiteral("SN-1"), QStringLiteral("139,138"), QStringLiteral("您好，到货了")), 1);
    QCOMPARE(client.sendScheduled(QStringLiteral("SN-1"), QStringLiteral("139"), QStringLiteral("明天见"),
                                  QStringLiteral("20241231235959")),
             1);
    // Register receives the holder's third field twice, again as the eighth argument after the
    // email. SendSMS gets a trailing "5" that the caller never passed. The Chinese arguments are
    // sent as GBK and must decode back to the same text.
    const QList<QStringList> expected = {
        {QStringLiteral("Register"), QStringLiteral("SN-1"), QStringLiteral("pw"), QStringLiteral("星辰商店"),
         QStringLiteral("张三"), QStringLiteral("010-1234"), QStringLiteral("13900000000"), QStringLiteral("a@b.cn"),
         QStringLiteral("010-1234"), QStringLiteral("北京路1号"), QStringLiteral("100000")},
        {QStringLiteral("SendSMS"), QStringLiteral("SN-1"), QStringLiteral("139,138"), QStringLiteral("您好，到货了"),
         QStringLiteral("5")},
        {QStringLiteral("SendScheSMS"), QStringLiteral("SN-1"), QStringLiteral("139"), QStringLiteral("明天见"),
         QStringLiteral("20241231235959")},
    };
    QCOMPARE(fake.calls(), expected);
}

void SmsClientTest::resultCodesPassThrough()
{
    TestHome home;
    FakeSms fake(home.path());
    SmsClient client;
    // Codes are returned unchanged, including 0, negative and unlisted ones. For each of them the
    // balance string is left untouched.
    for (int code : {0, 18, 101, -3}) {
        fake.setResult(code);
        QCOMPARE(client.unregisterAccount(QStringLiteral("x")), code);
        QString balance = QStringLiteral("untouched");
        QCOMPARE(client.balance(QStringLiteral("x"), &balance), code);
        QCOMPARE(balance, QStringLiteral("untouched"));
    }
}

void SmsClientTest::balanceText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The balance is read from a 10-byte buffer. Ten bytes with no zero byte are taken whole, 14
    // bytes are cut to the first 10, and no bytes give an empty string.
    QTest::newRow("short") << QByteArray("123.5") << QStringLiteral("123.5");
    QTest::newRow("whole buffer, no zero byte") << QByteArray("1234567890") << QStringLiteral("1234567890");
    QTest::newRow("longer than the buffer") << QByteArray("12345678901234") << QStringLiteral("1234567890");
    QTest::newRow("empty") << QByteArray() << QString();
    QStringEncoder gbk("GBK");
    // The balance bytes are GBK and must be decoded into the original Chinese text.
    QTest::newRow("gbk") << QByteArray(gbk.encode(QStringLiteral("八十"))) << QStringLiteral("八十");
}

void SmsClientTest::balanceText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TestHome home;
    FakeSms fake(home.path());
    fake.setBalance(bytes);
    SmsClient client;
    QString balance = QStringLiteral("untouched");
    QCOMPARE(client.balance(QStringLiteral("SN"), &balance), 1);
    QCOMPARE(balance, text);
    QCOMPARE(fake.calls(), (QList<QStringList>{{QStringLiteral("GetBalance"), QStringLiteral("SN")}}));
}

QTEST_GUILESS_MAIN(SmsClientTest)
#include "tst_sms.moc"
