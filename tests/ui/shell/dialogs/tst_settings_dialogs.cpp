/*
 * Tests the default record range dialog, the system settings dialog, the about box and the wait
 * notice. Each settings test runs inside a TestHome, where the SettingsFile starts absent. The
 * test seeds values in the Sys section, calls prepareOnShow, changes the choice, confirms or
 * cancels, and reads the file back. RecordingDesktop records each autostart request, so tests can
 * check how many requests were sent and which ones.
 */
#include "DialogTests.h"

#include "RecordingDesktop.h"
#include "SettingsFile.h"
#include "DefaultRangeDialog.h"
#include "WaitNoticeWindow.h"
#include "SystemSettingsDialog.h"
#include "AboutDialog.h"
#include "TestHome.h"
#include "ui_WaitNoticeWindow.h"
#include "ui_AboutDialog.h"

#include <QFile>
#include <QtTest>
#include <stdexcept>

// Lets Side values be stored in QTest data columns.
Q_DECLARE_METATYPE(Side)

namespace {
// Section holding every key these tests read or write.
const QString kSys = QStringLiteral("Sys");

// Returns the whole file contents, or an empty array when the file cannot be opened, so a missing
// file also compares as empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// ---- default record range

void SettingsDialogsTest::rangeDialogShowsStoredRange_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("stored"); // empty: key absent
    QTest::addColumn<int>("shown");      // -1: no choice

    QTest::newRow("purchase, absent") << Side::Purchases << "" << 0;
    QTest::newRow("purchase, this year") << Side::Purchases << "3" << 3;
    QTest::newRow("sales, today") << Side::Sales << "1" << 1;
    // A stored range that the sales side does not offer leaves no choice shown.
    QTest::newRow("sales, last month is not offered") << Side::Sales << "4" << -1;
    // Values outside the known ranges, and values that are not numbers, read as 0.
    QTest::newRow("unknown range reads as all") << Side::Purchases << "9" << 0;
    QTest::newRow("text reads as all") << Side::Sales << "abc" << 0;
}

void SettingsDialogsTest::rangeDialogShowsStoredRange()
{
    QFETCH(Side, side);
    QFETCH(QString, stored);
    QFETCH(int, shown);

    TestHome home;
    const QString key = side == Side::Purchases ? QStringLiteral("CGJHJL") : QStringLiteral("XSCHJL");
    const QString otherKey = side == Side::Purchases ? QStringLiteral("XSCHJL") : QStringLiteral("CGJHJL");
    SettingsFile settings;
    settings.writeInt(kSys, otherKey, 2); // the other list's range must not leak in
    if (!stored.isEmpty())
        settings.writeString(kSys, key, stored);

    DefaultRangeDialog dialog;
    // Preset to 2, the value stored under the other key. No row expects 2, so either a leftover
    // selection or a value read from the wrong key fails the compare.
    dialog.selectRange(2);
    dialog.side = side;
    dialog.prepareOnShow();
    QCOMPARE(dialog.selectedRange(), shown);
}

void SettingsDialogsTest::rangeDialogWritesOnlyOnChangeOrFreshFile_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("stored"); // empty: key absent
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("expected"); // empty: key still absent

    // A missing file gets even the default written. An existing file without the key gets only a
    // choice other than 0.
    QTest::newRow("fresh file stores the default") << Side::Purchases << false << "" << 0 << "0";
    QTest::newRow("fresh file, sales, this month") << Side::Sales << false << "" << 2 << "2";
    QTest::newRow("absent key, default kept unwritten") << Side::Purchases << true << "" << 0 << "";
    QTest::newRow("absent key, sales today") << Side::Sales << true << "" << 1 << "1";
    QTest::newRow("changed") << Side::Purchases << true << "1" << 3 << "3";
    QTest::newRow("same value") << Side::Sales << true << "2" << 2 << "2";
    QTest::newRow("last year becomes all") << Side::Purchases << true << "5" << 0 << "0";
}

void SettingsDialogsTest::rangeDialogWritesOnlyOnChangeOrFreshFile()
{
    QFETCH(Side, side);
    QFETCH(bool, fileExists);
    QFETCH(QString, stored);
    QFETCH(int, chosen);
    QFETCH(QString, expected);

    TestHome home;
    const QString key = side == Side::Purchases ? QStringLiteral("CGJHJL") : QStringLiteral("XSCHJL");
    const QString otherKey = side == Side::Purchases ? QStringLiteral("XSCHJL") : QStringLiteral("CGJHJL");
    SettingsFile settings;
    // An unrelated key makes the file exist without touching either range key.
    if (fileExists)
        settings.writeString(kSys, QStringLiteral("Other"), QStringLiteral("x"));
    if (!stored.isEmpty())
        settings.writeString(kSys, key, stored);
    // Takes a snapshot so an unchanged value can be shown to leave the file byte for byte the
    // same.
    const QByteArray before = fileBytes(settings.path());

    DefaultRangeDialog dialog;
    dialog.side = side;
    dialog.prepareOnShow();
    dialog.selectRange(chosen);
    dialog.confirm();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.hasKey(kSys, key), !expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(settings.readString(kSys, key), expected);
    QVERIFY(!settings.hasKey(kSys, otherKey));
    // Only an existing file with an unchanged value must stay identical, as in the same value row
    // with 2 stored and 2 chosen.
    if (fileExists && stored == QString::number(chosen))
        QCOMPARE(fileBytes(settings.path()), before);
}

void SettingsDialogsTest::rangeDialogKeepsUnofferedRangeWithoutChoice()
{
    TestHome home;
    SettingsFile settings;
    settings.writeInt(kSys, QStringLiteral("CGJHJL"), 4);

    DefaultRangeDialog dialog;
    dialog.side = Side::Purchases;
    dialog.prepareOnShow();
    // 4 is not offered on the purchase side either, so no choice shows.
    QCOMPARE(dialog.selectedRange(), -1);
    // Confirming with no choice keeps the stored 4 instead of writing a default.
    dialog.confirm();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.readInt(kSys, QStringLiteral("CGJHJL")), 4);
}

void SettingsDialogsTest::rangeDialogCancelWritesNothing()
{
    TestHome home;
    SettingsFile settings;
    DefaultRangeDialog dialog;
    dialog.side = Side::Sales;
    dialog.prepareOnShow();
    dialog.selectRange(3);
    // Cancel rejects the dialog and must not even create the settings file.
    dialog.cancelWindow();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!settings.exists());
}

// ---- system settings

void SettingsDialogsTest::systemSettingsOnFreshFileTurnsAutostartOn()
{
    TestHome home;
    RecordingDesktop desktop;
    SettingsFile settings;

    SystemSettingsDialog dialog;
    dialog.prepareOnShow();
    // With no stored value, choice 0 is shown.
    QCOMPARE(dialog.selectedChoice(), 0);
    dialog.confirm();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(settings.hasKey(kSys, QStringLiteral("RBKJZDYXSOFT")));
    // The default of -1 makes an absent key fail this compare instead of reading as 0.
    QCOMPARE(settings.readInt(kSys, QStringLiteral("RBKJZDYXSOFT"), -1), 0);
    QCOMPARE(desktop.requests, QStringList{QStringLiteral("autostart on")});
    QVERIFY(desktop.autostartEnabled());
}

void SettingsDialogsTest::systemSettingsOffTwiceRemovesEntryOnce()
{
    TestHome home;
    RecordingDesktop desktop;
    SettingsFile settings;
    {
        SystemSettingsDialog dialog;
        dialog.prepareOnShow();
        dialog.confirm(); // on
    }
    desktop.requests.clear();

    for (int round = 0; round < 2; ++round) {
        SystemSettingsDialog dialog;
        dialog.prepareOnShow();
        // Round 0 still shows the stored 0. Round 1 shows the 1 that round 0 wrote.
        QCOMPARE(dialog.selectedChoice(), round == 0 ? 0 : 1);
        dialog.selectChoice(1);
        dialog.confirm();
        QCOMPARE(settings.readInt(kSys, QStringLiteral("RBKJZDYXSOFT")), 1);
    }
    // Both rounds store 1, yet only one off request is recorded.
    QCOMPARE(desktop.requests, QStringList{QStringLiteral("autostart off")});
    QVERIFY(!desktop.autostartEnabled());
}

void SettingsDialogsTest::systemSettingsShowsStoredChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("start") << "0" << 0;
    QTest::newRow("no start") << "1" << 1;
    QTest::newRow("unknown reads as the default") << "7" << 0;
}

void SettingsDialogsTest::systemSettingsShowsStoredChoice()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    TestHome home;
    SettingsFile().writeString(kSys, QStringLiteral("RBKJZDYXSOFT"), stored);
    SystemSettingsDialog dialog;
    // Preset to the other choice, so prepareOnShow has to set the shown choice itself.
    dialog.selectChoice(shown == 0 ? 1 : 0);
    dialog.prepareOnShow();
    QCOMPARE(dialog.selectedChoice(), shown);
}

void SettingsDialogsTest::systemSettingsCancelWritesNothing()
{
    TestHome home;
    RecordingDesktop desktop;
    SystemSettingsDialog dialog;
    dialog.prepareOnShow();
    dialog.selectChoice(1);
    dialog.cancelWindow();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel leaves no settings file and sends no desktop request.
    QVERIFY(!SettingsFile().exists());
    QVERIFY(desktop.requests.isEmpty());
}

// ---- about box and wait notice

void SettingsDialogsTest::aboutBoxShowsTitleWithoutVersion()
{
    AboutDialog about;
    // A version set beforehand must be cleared and hidden once the box is shown.
    about.form().labbbhLabel->setText(QStringLiteral("1.0"));
    about.setTitle(QStringLiteral("Omnikavanto(进出货库存管理)"));
    about.show();
    QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(about.form().labrjmcLabel->text(), QStringLiteral("Omnikavanto(进出货库存管理)"));
    QVERIFY(about.form().labbbhLabel->text().isEmpty());
    QVERIFY(!about.form().labbbhLabel->isVisible());
}

void SettingsDialogsTest::waitNoticeIsShownForItsScope()
{
    QWidget main;
    main.resize(800, 600);
    main.show();
    {
        // While this object lives, the shared notice window is visible, frameless and shows the
        // wait text.
        WaitNotice notice(&main);
        WaitNoticeWindow *shown = WaitNotice::notice();
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->form().waitTextLabel->text(), QStringLiteral("正在计算中，请等待......."));
        QVERIFY(shown->windowFlags() & Qt::FramelessWindowHint);
    }
    // After the scope ends, the same window still exists but is hidden.
    WaitNoticeWindow *first = WaitNotice::notice();
    QVERIFY(!first->isVisible());

    // A computation that throws still takes the notice away; the same notice
    // serves the next run.
    try {
        WaitNotice notice(&main);
        QVERIFY(first->isVisible());
        // Leaving the block by an exception destroys the notice, just like a normal scope exit.
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!first->isVisible());
    QCOMPARE(WaitNotice::notice(), first);
}
