/*
 * Tests FunctionKeyDispatcher, which maps keys to lambdas, buttons or actions through bind() and
 * listens on the widgets passed to attach(). A bound key runs its command whatever its modifiers,
 * also when it is pressed in a widget inside an attached control: a combo box's line edit, a
 * table's cell editor, or a completion list opened later. Unbound keys, letters and widgets that
 * were never attached run nothing. The key is not consumed, so the control still acts on it, and a
 * command bound to a disabled button or action still runs.
 */
#include "ControlsTest.h"
#include "KeyDispatcher.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

class FunctionKeyDispatcherTest : public QObject
{
    Q_OBJECT

private:
    // A page with one control of each kind, all bound to one dispatcher that
    // logs the commands it runs.
    struct Page
    {
        // The widgets are owned by the window once they are added to the layout. Members are
        // destroyed in reverse order, so log and the dispatcher go before the window.
        QWidget window;
        QLineEdit *edit = new QLineEdit;
        QComboBox *combo = new QComboBox;
        QTableWidget *table = new QTableWidget(2, 2);
        QDateEdit *date = new QDateEdit;
        // Sits in the layout but is left out of attach(), for the "control not attached" row.
        QLineEdit *unbound = new QLineEdit;
        FunctionKeyDispatcher keys;
        QStringList log;

        Page()
        {
            auto *layout = new QVBoxLayout(&window);
            for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(combo),
                               static_cast<QWidget *>(table), static_cast<QWidget *>(date), static_cast<QWidget *>(unbound)})
                layout->addWidget(w);
            combo->setEditable(true);
            combo->addItems({QStringLiteral("张三"), QStringLiteral("李四")});
            table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
            keys.bind(Qt::Key_F2, [this] { log << QStringLiteral("F2"); });
            keys.bind(Qt::Key_F3, [this] { log << QStringLiteral("F3"); });
            keys.bind(Qt::Key_Escape, [this] { log << QStringLiteral("Esc"); });
            keys.attach({edit, combo, table, date});
        }

        // Maps a row's control name to the widget that gets the key; any name not listed falls
        // back to the unattached line edit.
        QWidget *target(const QString &name)
        {
            if (name == QLatin1String("edit"))
                return edit;
            if (name == QLatin1String("combo"))
                return combo;
            if (name == QLatin1String("combo line edit"))
                return combo->lineEdit();
            if (name == QLatin1String("table"))
                return table;
            // Focuses the table, makes cell (0, 0) current and opens its editor, then returns the
            // editor, which now holds the focus.
            if (name == QLatin1String("table cell editor")) {
                table->setFocus();
                table->setCurrentCell(0, 0);
                table->editItem(table->item(0, 0));
                return QApplication::focusWidget();
            }
            if (name == QLatin1String("date"))
                return date;
            return unbound;
        }
    };

private slots:
    void keysReachTheCommand_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("expected");

        const QStringList f2{QStringLiteral("F2")};
        QTest::newRow("F2 in a line edit") << "edit" << int(Qt::Key_F2) << int(Qt::NoModifier) << f2;
        // Shift, Ctrl and Alt rows all expect the plain F2 command, so modifiers are ignored when
        // the key is matched.
        QTest::newRow("Shift+F2") << "edit" << int(Qt::Key_F2) << int(Qt::ShiftModifier) << f2;
        QTest::newRow("Ctrl+F2") << "edit" << int(Qt::Key_F2) << int(Qt::ControlModifier) << f2;
        QTest::newRow("Alt+F2") << "edit" << int(Qt::Key_F2) << int(Qt::AltModifier) << f2;
        QTest::newRow("Ctrl+Shift+F3") << "edit" << int(Qt::Key_F3)
                                       << int(Qt::ControlModifier | Qt::ShiftModifier) << QStringList{"F3"};
        QTest::newRow("Esc is a key like the others") << "edit" << int(Qt::Key_Escape) << int(Qt::NoModifier)
                                                       << QStringList{"Esc"};
        QTest::newRow("editable combo box") << "combo" << int(Qt::Key_F3) << int(Qt::NoModifier) << QStringList{"F3"};
        QTest::newRow("line edit inside the combo box") << "combo line edit" << int(Qt::Key_F2)
                                                         << int(Qt::NoModifier) << f2;
        QTest::newRow("table view") << "table" << int(Qt::Key_F3) << int(Qt::NoModifier) << QStringList{"F3"};
        QTest::newRow("cell editor inside the table") << "table cell editor" << int(Qt::Key_F3)
                                                       << int(Qt::NoModifier) << QStringList{"F3"};
        QTest::newRow("date edit") << "date" << int(Qt::Key_F2) << int(Qt::NoModifier) << f2;
        QTest::newRow("unbound key") << "edit" << int(Qt::Key_F9) << int(Qt::NoModifier) << QStringList{};
        QTest::newRow("letter") << "edit" << int(Qt::Key_A) << int(Qt::NoModifier) << QStringList{};
        QTest::newRow("control not attached") << "unbound" << int(Qt::Key_F2) << int(Qt::NoModifier)
                                              << QStringList{};
    }

    void keysReachTheCommand()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, expected);

        Page page;
        QVERIFY(showActive(&page.window));
        QWidget *target = page.target(control);
        // Fails the row if no widget was found, for example if the cell editor did not open.
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(page.log, expected);
    }

    void disabledButtonAndActionStillRunTheirCommand()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("删除(F3)"), &window);
        QAction action(QStringLiteral("员工销售业绩"));
        button->setEnabled(false);
        action.setEnabled(false);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QSignalSpy triggered(&action, &QAction::triggered);

        FunctionKeyDispatcher keys;
        // A button and an action are bound here instead of lambdas; both are disabled above.
        keys.bind(Qt::Key_F3, button);
        keys.bind(Qt::Key_F4, &action);
        keys.attach(edit);
        QVERIFY(showActive(&window));
        edit->setFocus();

        QTest::keyClick(edit, Qt::Key_F3);
        // Shift is added to show that an action bound to F4 also fires with a modifier.
        QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(triggered.count(), 1);
    }

    // F2 is also a table's edit key: the dispatcher runs its command and the
    // table still gets the key.
    void keyIsNotConsumed()
    {
        QTableWidget table(2, 2);
        // Makes F2 the table's own key for opening an editor, so an open editor afterwards proves
        // the table still got the key.
        table.setEditTriggers(QAbstractItemView::EditKeyPressed);
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
        int runs = 0;
        FunctionKeyDispatcher keys;
        keys.bind(Qt::Key_F2, [&runs] { ++runs; });
        keys.attach(&table);
        QVERIFY(showActive(&table));
        table.setFocus();
        table.setCurrentCell(0, 0);

        QTest::keyClick(&table, Qt::Key_F2);
        QCOMPARE(runs, 1);
        QWidget *editor = QApplication::focusWidget();
        // The editor is a different widget inside the table, so it is proof that editing started.
        QVERIFY(editor && editor != &table && table.isAncestorOf(editor));
    }

    // A completion list added to a combo box after attach() takes the keyboard
    // while it is open; its keys still reach the dispatcher, but Esc only
    // closes the list.
    void keysFromAnOpenCompletionList()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit;
        auto *combo = new QComboBox;
        combo->setEditable(true);
        layout->addWidget(other);
        layout->addWidget(combo);
        QStringList log;
        FunctionKeyDispatcher keys;
        keys.bind(Qt::Key_F5, [&log] { log << QStringLiteral("F5"); });
        keys.bind(Qt::Key_Escape, [&log] { log << QStringLiteral("Esc"); });
        keys.attach(combo);

        // Created after attach(), so the dispatcher has to reach a popup it was never handed.
        auto *completer = new QCompleter(QStringList{QStringLiteral("张三"), QStringLiteral("李张")}, combo);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setWidget(combo);
        QVERIFY(showActive(&window));
        other->setFocus();
        combo->setFocus();
        completer->complete();
        QVERIFY(completer->popup()->isVisible());

        // Keys go to the popup itself, because it holds the keyboard while it is open.
        QTest::keyClick(completer->popup(), Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(log, QStringList{"F5"});
        QTest::keyClick(completer->popup(), Qt::Key_Escape);
        QCOMPARE(log, QStringList{"F5"});
        QVERIFY(!completer->popup()->isVisible());

        // With the list closed, Esc in the combo box reaches the dispatcher again.
        QTest::keyClick(combo, Qt::Key_Escape);
        QCOMPARE(log, (QStringList{"F5", "Esc"}));
    }
};

REGISTER_CONTROLS_TEST(FunctionKeyDispatcherTest)
#include "tst_FunctionKeyDispatcher.moc"
