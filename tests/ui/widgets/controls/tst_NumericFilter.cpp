/*
 * Drives a line edit fitted with NumericFilter through simulated keys, input method commits,
 * pastes and text set from code, and checks both the resulting text and the number of textChanged
 * signals. Each data-driven slot builds a fresh Field, which installs the filter and focuses the
 * edit before any input arrives. Typing rows are replayed by play, which turns bracketed key names
 * into key clicks and types everything else. Paste rows first type a 7, so each case shows the
 * clipboard is inserted at the caret and does not replace the field.
 */
#include "ControlsTest.h"
#include "NumericFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class NumericFilterTest : public QObject
{
    Q_OBJECT

private:
    // Members are built in declaration order, so the spy attaches to an already constructed edit;
    // install runs before show and focus, so the very first event already meets the filter.
    struct Field
    {
        QLineEdit edit;
        // Counts every textChanged from construction on, so rows can expect one signal per
        // accepted character and none for a swallowed one.
        QSignalSpy changes{&edit, &QLineEdit::textChanged};
        Field()
        {
            NumericFilter::install(&edit);
            edit.show();
            edit.activateWindow();
            edit.setFocus();
        }
    };

    // Steps are typed in turn: a name in angle brackets is that key, anything
    // else is typed as text.
    static void play(QLineEdit *edit, const QStringList &steps)
    {
        // Only these four names count as keys; any other bracketed step, such as "<Tab>", would be
        // typed literally character by character.
        static const QHash<QString, Qt::Key> keys{
            {"<Backspace>", Qt::Key_Backspace}, {"<Delete>", Qt::Key_Delete},
            {"<Home>", Qt::Key_Home}, {"<Enter>", Qt::Key_Return}};
        for (const QString &step : steps) {
            if (keys.contains(step))
                QTest::keyClick(edit, keys.value(step));
            else
                typeText(edit, step);
        }
    }

private slots:
    void typing_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("changes"); // textChanged signals: one per key that got in

        QTest::newRow("digits") << QStringList{"0123456789"} << "0123456789" << 10;
        QTest::newRow("point") << QStringList{"12.5"} << "12.5" << 4;
        QTest::newRow("full-width stop becomes a point") << QStringList{"12。5"} << "12.5" << 4;
        QTest::newRow("full-width full stop becomes a point") << QStringList{"3．25"} << "3.25" << 4;
        // Each point is accepted on its own, so five keys in give five signals.
        QTest::newRow("second point not stopped") << QStringList{"1.2.3"} << "1.2.3" << 5;
        // Only the two digits reach the edit, so the count is 2, not 3.
        QTest::newRow("minus swallowed") << QStringList{"-12"} << "12" << 2;
        QTest::newRow("plus, comma, space swallowed") << QStringList{"+1,2 3"} << "123" << 3;
        QTest::newRow("letters swallowed") << QStringList{"a1B2e"} << "12" << 2;
        QTest::newRow("Chinese swallowed") << QStringList{"张3元"} << "3" << 1;
        // Full-width digits are not mapped the way the full-width stops are, so nothing gets in
        // and no signal fires.
        QTest::newRow("full-width digits swallowed") << QStringList{"１２"} << "" << 0;
        // The three typed digits plus the deletion make four text changes.
        QTest::newRow("Backspace") << QStringList{"123", "<Backspace>"} << "12" << 4;
        // Home moves the caret without a change; three digits plus the Delete give four.
        QTest::newRow("Delete") << QStringList{"123", "<Home>", "<Delete>"} << "23" << 4;
        // The caret stays at the start after the x is dropped, so the 2 lands before 19; the two
        // digits of 19 plus the 2 give three signals.
        QTest::newRow("swallowed key keeps the caret") << QStringList{"19", "<Home>", "x", "2"} << "219" << 3;
        // Return is not text and changes nothing, yet returnPressed must still reach the edit, as
        // the last check in typing confirms.
        QTest::newRow("Enter passes") << QStringList{"7", "<Enter>"} << "7" << 1;
    }

    void typing()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        QFETCH(int, changes);

        Field field;
        QSignalSpy returns(&field.edit, &QLineEdit::returnPressed);
        play(&field.edit, steps);
        QCOMPARE(field.edit.text(), expected);
        QCOMPARE(field.changes.count(), changes);
        // int(bool) turns the Enter check into 1 or 0, so exactly one returnPressed is expected
        // when the steps include Enter and none otherwise.
        QCOMPARE(returns.count(), int(steps.contains("<Enter>")));
    }

    void inputMethodCommit_data()
    {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("expected");

        QTest::newRow("digits") << "42" << "42";
        QTest::newRow("stop among digits") << "12。5" << "12.5";
        QTest::newRow("Chinese word") << "张三" << "";
        QTest::newRow("mixed") << "第3．5个" << "3.5";
    }

    void inputMethodCommit()
    {
        QFETCH(QString, commit);
        QFETCH(QString, expected);

        Field field;
        // The whole string arrives as one commit, so whatever the filter keeps must land in a
        // single change.
        commitText(&field.edit, commit);
        QCOMPARE(field.edit.text(), expected);
        // A commit that filters down to nothing must leave the edit alone and fire no textChanged;
        // any kept text fires exactly one.
        QCOMPARE(field.changes.count(), expected.isEmpty() ? 0 : 1);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected"); // pasted over a field holding "7"

        QTest::newRow("a number") << "Ctrl+V" << "12.5" << "712.5";
        // The currency sign, comma, trailing text and newline are dropped; with the caret after 7,
        // the result is 7 followed by 1234.5.
        QTest::newRow("digits and points kept") << "Ctrl+V" << "¥1,234.5元\n" << "71234.5";
        QTest::newRow("full-width stop") << "Ctrl+V" << "3。5" << "73.5";
        QTest::newRow("nothing usable") << "Ctrl+V" << "abc" << "7";
        QTest::newRow("Shift+Insert") << "Shift+Insert" << "-8a" << "78";
        QTest::newRow("context menu") << "menu" << "x9.9" << "79.9";
    }

    void paste()
    {
        QFETCH(QString, how);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);

        Field field;
        // The caret is left after this 7, which is why every expected text begins with 7.
        typeText(&field.edit, QStringLiteral("7"));
        QApplication::clipboard()->setText(clipboard);
        if (how == QLatin1String("Ctrl+V")) {
            QTest::keyClick(&field.edit, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("Shift+Insert")) {
            QTest::keyClick(&field.edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            // A keyboard-reason context menu event makes QLineEdit pop up its standard menu
            // without blocking, so the menu can then be found as the active popup widget.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), field.edit.mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(&field.edit, &event);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *pasteAction = nullptr;
            for (QAction *action : menu->actions()) {
                // Matched by prefix through the same translation QLineEdit uses, because the
                // action text also carries the shortcut after a tab.
                if (action->text().startsWith(QLineEdit::tr("&Paste")))
                    pasteAction = action;
            }
            QVERIFY(pasteAction);
            pasteAction->trigger();
            // Closing the popup keeps it from lingering into the next data row.
            menu->close();
        }
        QCOMPARE(field.edit.text(), expected);
    }

    void textSetFromCodeIsUntouched()
    {
        Field field;
        // setText does not go through key or commit input, so a minus sign set from code must
        // survive as given.
        field.edit.setText(QStringLiteral("-5.5"));
        QCOMPARE(field.edit.text(), QStringLiteral("-5.5"));
        // The field must refuse drops, so text can only enter through the filtered paths checked
        // above.
        QVERIFY(!field.edit.acceptDrops());
    }
};

REGISTER_CONTROLS_TEST(NumericFilterTest)
#include "tst_NumericFilter.moc"
