/*
 * Tests FieldExitWatcher, the single watcher per widget returned by of(), and its entered and
 * exited signals. Leaving the field by Tab, mouse click, focus set by code or hiding counts as one
 * exit. A popup menu over the field or another window being activated does not, and coming back
 * from them is no new enter. focusAsEntered() makes a program-set focus count as an enter, at once
 * when the window is active and otherwise when it is next activated.
 */
#include "ControlFieldExit.h"
#include "ControlsTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class FieldExitWatcherTest : public QObject
{
    Q_OBJECT

private slots:
    // An "exits" of 1 means the field lost the focus for good; 0 means it gets the focus back.
    void focusMoves_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("exits");

        QTest::newRow("Tab to the next field") << "tab" << 1;
        QTest::newRow("mouse click on another field") << "mouse" << 1;
        QTest::newRow("focus set by code") << "code" << 1;
        QTest::newRow("field hidden") << "hide" << 1;
        QTest::newRow("popup menu over the field") << "popup" << 0;
        QTest::newRow("another window activated") << "window" << 0;
    }

    void focusMoves()
    {
        QFETCH(QString, move);
        QFETCH(int, exits);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *start = new QLineEdit;
        auto *field = new QLineEdit;
        auto *other = new QLineEdit;
        layout->addWidget(start);
        layout->addWidget(field);
        layout->addWidget(other);
        // The spies are attached before the Tab into the field, so that first arrival is the
        // single enter counted.
        QSignalSpy exited(FieldExitWatcher::of(field), &FieldExitWatcher::exited);
        QSignalSpy entered(FieldExitWatcher::of(field), &FieldExitWatcher::entered);
        QVERIFY(showActive(&window));
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Tab);
        QVERIFY(field->hasFocus());
        QCOMPARE(entered.count(), 1);

        QMenu menu;
        menu.addAction(QStringLiteral("复制"));
        // Both the menu and the lookup window are created for every row, but each is used only in
        // its own branch.
        QWidget lookup;
        if (move == QLatin1String("tab")) {
            QTest::keyClick(field, Qt::Key_Tab);
        } else if (move == QLatin1String("mouse")) {
            QTest::mouseClick(other, Qt::LeftButton);
        } else if (move == QLatin1String("code")) {
            other->setFocus();
        } else if (move == QLatin1String("hide")) {
            field->hide();
        } else if (move == QLatin1String("popup")) {
            // The popup opens over the field and closes again, and the focus returns to the field
            // without an exit.
            menu.popup(field->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            menu.close();
        } else {
            lookup.resize(100, 100);
            QVERIFY(showActive(&lookup));
            lookup.close();
            QVERIFY(showActive(&window));
        }
        // The field keeps the focus exactly in the rows that expect no exit.
        QCOMPARE(field->hasFocus(), exits == 0);
        QCOMPARE(exited.count(), exits);
        // Coming back from a popup or another window is no new enter.
        QCOMPARE(entered.count(), 1);
    }

    // A focus the program puts into the field is an enter: at once in the
    // active window, once the window is activated otherwise; after that a
    // return from another window is again no enter.
    void focusSetByTheProgram_data()
    {
        QTest::addColumn<bool>("windowActive");
        QTest::addColumn<bool>("alreadyFocused");
        QTest::newRow("active window") << true << false;
        QTest::newRow("active window, field focused already") << true << true;
        QTest::newRow("window not active yet") << false << false;
        QTest::newRow("window not active, field its focus widget") << false << true;
    }

    void focusSetByTheProgram()
    {
        QFETCH(bool, windowActive);
        QFETCH(bool, alreadyFocused);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *start = new QLineEdit;
        auto *field = new QLineEdit;
        layout->addWidget(start);
        layout->addWidget(field);
        QVERIFY(showActive(&window));
        (alreadyFocused ? field : start)->setFocus(Qt::ActiveWindowFocusReason);
        QSignalSpy entered(FieldExitWatcher::of(field), &FieldExitWatcher::entered);
        QWidget other;
        if (!windowActive)
            QVERIFY(showActive(&other));

        FieldExitWatcher::focusAsEntered(field);
        // When the window is inactive, the enter is held back until the window is activated again.
        QCOMPARE(entered.count(), windowActive ? 1 : 0);
        if (!windowActive) {
            other.close();
            QVERIFY(showActive(&window));
            QVERIFY(field->hasFocus());
            QCOMPARE(entered.count(), 1);
        }
        QWidget lookup;
        QVERIFY(showActive(&lookup));
        lookup.close();
        QVERIFY(showActive(&window));
        QCOMPARE(entered.count(), 1);
    }

    void oneWatcherPerField()
    {
        QLineEdit field;
        // Two calls for the same widget return the same watcher.
        QCOMPARE(FieldExitWatcher::of(&field), FieldExitWatcher::of(&field));
    }
};

REGISTER_CONTROLS_TEST(FieldExitWatcherTest)
#include "tst_FieldExitWatcher.moc"
