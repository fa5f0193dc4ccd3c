#include "NumberText.h"
#include "SettingsFile.h"
#include "TestHome.h"

#include <QFile>
#include <QtTest>

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void vbStrAndPercent_data();
    void vbStrAndPercent();
    void settingsWriteRules();
    void settingsVisibleAtOnce();
};

void TestCore::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("tie down to even") << 0.125 << 2 << 0.12;
    QTest::newRow("tie up to even") << 0.135 << 2 << 0.14;
    QTest::newRow("binary 2.675 is a decimal tie") << 2.675 << 2 << 2.68;
    QTest::newRow("above tie") << 0.1251 << 2 << 0.13;
    QTest::newRow("negative tie") << -2.5 << 0 << -2.0;
    QTest::newRow("negative above") << -2.51 << 0 << -3.0;
    QTest::newRow("integer tie odd") << 3.5 << 0 << 4.0;
    QTest::newRow("fewer digits than asked") << 1.5 << 4 << 1.5;
    QTest::newRow("tiny to zero") << 0.00004 << 4 << 0.0;
    QTest::newRow("tiny tie to zero") << 0.00005 << 4 << 0.0;
    QTest::newRow("tiny above tie") << 0.00006 << 4 << 0.0001;
    QTest::newRow("money ten-thousandths") << 2.00004 << 4 << 2.0;
    QTest::newRow("large") << 123456789.125 << 2 << 123456789.12;
    QTest::newRow("three places of a product") << 3.3 * 3.0 << 3 << 9.9;
}

void TestCore::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(NumberText::roundHalfEven(value, decimals), expected);
}

void TestCore::vbStrAndPercent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("str");
    QTest::addColumn<QString>("percent");
    QTest::newRow("positive") << 25.4 << " 25.4" << "2540.00%";
    QTest::newRow("negative") << -12.5 << "-12.5" << "-1250.00%";
    QTest::newRow("zero") << 0.0 << " 0" << "0.00%";
    QTest::newRow("fraction") << 0.5 << " .5" << "50.00%";
    QTest::newRow("negative fraction") << -0.25 << "-.25" << "-25.00%";
    QTest::newRow("ratio") << 0.12345 << " .12345" << "12.34%";
}

void TestCore::vbStrAndPercent()
{
    QFETCH(double, value);
    QFETCH(QString, str);
    QFETCH(QString, percent);
    QCOMPARE(NumberText::vbStr(value), str);
    QCOMPARE(NumberText::percentText(value), percent);
}

void TestCore::settingsWriteRules()
{
    TestHome home;
    SettingsFile settings;
    QVERIFY(!settings.exists());
    // No file yet: the key is written even though it equals its default.
    QVERIFY(settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0, 0));
    QVERIFY(settings.exists());
    QVERIFY(settings.hasKey(QStringLiteral("Sys"), QStringLiteral("CGJHJL")));
    // Same value: not written again.
    QVERIFY(!settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0, 0));
    // An absent key reads as its default, so the default is not written.
    QVERIFY(!settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 2, 2));
    QVERIFY(!settings.hasKey(QStringLiteral("Sys"), QStringLiteral("XSCHJL")));
    QVERIFY(settings.writeIfChanged(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 3, 2));
    QCOMPARE(settings.readInt(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 2), 3);
    // Texts with Chinese and commas come back as written.
    const QString header = QStringLiteral("小店, 电话 123");
    settings.writeString(QStringLiteral("Sys"), QStringLiteral("Title"), header);
    QCOMPARE(settings.readString(QStringLiteral("Sys"), QStringLiteral("Title")), header);
    QCOMPARE(settings.readString(QStringLiteral("dx"), QStringLiteral("Edt_EntName"), QStringLiteral("none")),
             QStringLiteral("none"));
    // Booleans as 1/0; an unreadable number gives the default.
    settings.writeBool(QStringLiteral("Sys"), QStringLiteral("kcbj"), true);
    QVERIFY(settings.readBool(QStringLiteral("Sys"), QStringLiteral("kcbj"), false));
    settings.writeString(QStringLiteral("Sys"), QStringLiteral("kcsl"), QStringLiteral("abc"));
    QCOMPARE(settings.readInt(QStringLiteral("Sys"), QStringLiteral("kcsl"), 1), 1);
}

void TestCore::settingsVisibleAtOnce()
{
    TestHome home;
    SettingsFile writer;
    SettingsFile reader;
    QCOMPARE(reader.readString(QStringLiteral("Sys"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    writer.writeString(QStringLiteral("Sys"), QStringLiteral("k"), QStringLiteral("v1"));
    QCOMPARE(reader.readString(QStringLiteral("Sys"), QStringLiteral("k")), QStringLiteral("v1"));
    // A change on disk (another process) is seen too.
    QFile file(writer.path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Sys]\nk=v2\n");
    file.close();
    QCOMPARE(reader.readString(QStringLiteral("Sys"), QStringLiteral("k")), QStringLiteral("v2"));
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
