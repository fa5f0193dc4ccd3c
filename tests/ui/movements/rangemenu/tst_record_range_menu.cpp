#include "DefaultRangeDialog.h"
#include "RecordRangeMenu.h"
#include "SettingsFile.h"
#include "TestHome.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>

// The one range menu of the purchase and sales pages: each side keeps its own
// items' names, its default-range caption and its stored key.
namespace {
QString checkedItem(const QMenu &menu)
{
    for (QAction *a : menu.actions())
        if (a->isChecked())
            return a->objectName();
    return {};
}
}

Q_DECLARE_METATYPE(Side)

class RecordRangeMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void sides_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("otherKey");
        QTest::addColumn<QStringList>("objects");
        QTest::addColumn<QString>("defaultCaption");
        QTest::newRow("purchases") << Side::Purchases << "CGJHJL" << "XSCHJL"
                                   << QStringList{"qbcgjl", "jrcgjl", "bycgjl", "bncgjk", "sycgjl", "qncgjl", "cgmrfw"}
                                   << "设置采购界面默认显示记录范围";
        QTest::newRow("sales") << Side::Sales << "XSCHJL" << "CGJHJL"
                               << QStringList{"qbxsjl", "jrxsjl", "byxsjl", "bnxsjl", "syxsjl", "qnxsjl", "xsmrfw"}
                               << "设置销售界面默认显示记录范围";
    }
    void sides()
    {
        QFETCH(Side, side);
        QFETCH(QString, key);
        QFETCH(QString, otherKey);
        QFETCH(QStringList, objects);
        QFETCH(QString, defaultCaption);
        TestHome home;
        SettingsFile settings;
        settings.writeInt(QStringLiteral("Sys"), key, 2);
        settings.writeInt(QStringLiteral("Sys"), otherKey, 5);

        QWidget page;
        RecordRangeMenu menu(side, &page);
        QStringList names, texts;
        for (QAction *a : menu.actions())
            if (!a->isSeparator()) {
                names << a->objectName();
                texts << a->text();
            }
        QCOMPARE(names, objects);
        QCOMPARE(texts, (QStringList{"全部记录", "今日记录", "本月记录", "本年记录", "上月记录", "去年记录", defaultCaption}));

        // The check mark shows the side's own stored range; a range command
        // shows its range and leaves the mark where it is.
        QCOMPARE(menu.storedRange(), RecordRange::Range::ThisMonth);
        menu.markStoredRange();
        QCOMPARE(checkedItem(menu), objects.at(2));
        QSignalSpy chosen(&menu, &RecordRangeMenu::rangeChosen);
        menu.findChild<QAction *>(objects.at(4))->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).value<RecordRange::Range>(), RecordRange::Range::LastMonth);
        QCOMPARE(checkedItem(menu), objects.at(2));

        // A stored value outside the ranges counts as all records.
        settings.writeInt(QStringLiteral("Sys"), key, 9);
        QCOMPARE(menu.storedRange(), RecordRange::Range::All);

        // The default-range item: OK stores the new range under the side's
        // key, moves the mark and shows the range; Cancel does nothing.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<DefaultRangeDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectRange(3);
            dialog->confirm();
        });
        menu.findChild<QAction *>(objects.at(6))->trigger();
        QCOMPARE(settings.readInt(QStringLiteral("Sys"), key, -1), 3);
        QCOMPARE(settings.readInt(QStringLiteral("Sys"), otherKey, -1), 5);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(1).at(0).value<RecordRange::Range>(), RecordRange::Range::ThisYear);
        QCOMPARE(checkedItem(menu), objects.at(3));

        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<DefaultRangeDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectRange(1);
            dialog->cancelWindow();
        });
        menu.chooseDefaultRange();
        QCOMPARE(settings.readInt(QStringLiteral("Sys"), key, -1), 3);
        QCOMPARE(chosen.size(), 2);
    }
};

QTEST_MAIN(RecordRangeMenuTest)
#include "tst_record_range_menu.moc"
