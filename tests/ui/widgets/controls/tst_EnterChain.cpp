/*
 * Tests that EnterChain moves the focus on Return or keypad Enter to the next shown and enabled
 * widget of the chains passed to add(). The control still handles Enter itself before the move.
 * Each test builds its widgets, adds one or more chains, shows the window active, then sends keys
 * and checks the focus widget and the texts. In the data rows a chain is a string of one-letter
 * field names, and a later chain can relink a field that an earlier one already linked. The last
 * tests check that an editable combo box reached through the chain keeps a text the program set
 * when Enter or F4 is pressed.
 */
#include "ControlsTest.h"
#include "EnterChain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class EnterChainTest : public QObject
{
    Q_OBJECT

private:
    // Fields a..e in a column; the chain is built by each test.
    struct Page
    {
        // The fields and ok are owned by this dialog once they are added to its layout; the list
        // only holds pointers, in layout order a to e.
        QDialog window;
        QList<QLineEdit *> fields;
        // Created before the constructor body runs and parented to the dialog when it is added to
        // the layout.
        QPushButton *ok = new QPushButton(QStringLiteral("确定"));

        Page()
        {
            auto *layout = new QVBoxLayout(&window);
            for (const char *name : {"a", "b", "c", "d", "e"}) {
                auto *field = new QLineEdit;
                field->setObjectName(QLatin1String(name));
                fields << field;
                layout->addWidget(field);
            }
            // A dialog's default button must not see an Enter that moved on.
            ok->setDefault(true);
            layout->addWidget(ok);
        }
        // Looks the field up by object name, so "a" finds the first field; a name that matches no
        // field gives null.
        QLineEdit *field(const QString &name) const
        {
            return window.findChild<QLineEdit *>(name);
        }
        // Each character names one field, in the order given, so "aecb" yields a, e, c, b
        // regardless of where they sit in the layout.
        QList<QWidget *> chain(const QString &names) const
        {
            QList<QWidget *> result;
            for (QChar name : names)
                result << field(QString(name));
            return result;
        }
    };

private slots:
    // "chains" are added in list order; "hidden" and "disabled" are sets of field letters; "from"
    // is the field Enter is pressed in.
    void enterMovesToTheNextShownField_data()
    {
        QTest::addColumn<QStringList>("chains");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected"); // focus afterwards

        const int ret = Qt::Key_Return;
        QTest::newRow("next") << QStringList{"abcde"} << "" << "" << "b" << ret << "c";
        QTest::newRow("keypad Enter") << QStringList{"abcde"} << "" << "" << "b" << int(Qt::Key_Enter) << "c";
        // From e the next field is c, the next one in the list, although d lies between them in
        // the layout.
        QTest::newRow("order of the list, not of the layout") << QStringList{"aecb"} << "" << "" << "e" << ret << "c";
        QTest::newRow("hidden field skipped") << QStringList{"abcde"} << "c" << "" << "b" << ret << "d";
        QTest::newRow("hidden and disabled skipped") << QStringList{"abcde"} << "c" << "d" << "b" << ret << "e";
        QTest::newRow("last field stays") << QStringList{"abcde"} << "" << "" << "e" << ret << "e";
        // In "abcd" with c hidden and d disabled, nothing usable follows b, so the focus stays on
        // b.
        QTest::newRow("nothing shown after it") << QStringList{"abcd"} << "c" << "d" << "b" << ret << "b";
        // "ad" links a to d, so Enter in a skips b and c and then follows the main chain.
        QTest::newRow("branch joins the main chain") << QStringList{"ad", "bcde"} << "" << "" << "a" << ret << "d";
        QTest::newRow("main chain after a branch") << QStringList{"ad", "bcde"} << "" << "" << "c" << ret << "d";
        // "abc" links b to c, then "be" links b to e, and the later link wins.
        QTest::newRow("later list relinks a field") << QStringList{"abc", "be"} << "" << "" << "b" << ret << "e";
        QTest::newRow("field outside the chain") << QStringList{"abc"} << "" << "" << "d" << ret << "d";
    }

    void enterMovesToTheNextShownField()
    {
        QFETCH(QStringList, chains);
        QFETCH(QString, hidden);
        QFETCH(QString, disabled);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, expected);

        Page page;
        EnterChain chain;
        // Chains are built before any field is hidden or disabled, so the skipping has to be
        // decided when the key arrives.
        for (const QString &names : chains)
            chain.add(page.chain(names));
        for (QChar name : hidden)
            page.field(QString(name))->hide();
        for (QChar name : disabled)
            page.field(QString(name))->setEnabled(false);
        QSignalSpy defaultButton(page.ok, &QPushButton::clicked);
        QVERIFY(showActive(&page.window));

        page.field(from)->setFocus();
        // Keypad Enter is sent with KeypadModifier, as a real keypad key would carry it.
        QTest::keyClick(page.field(from), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
        // Only a real move must keep the key from the default button; when the focus stays, the
        // test places no demand on the button.
        if (expected != from)
            QCOMPARE(defaultButton.count(), 0);
    }

    // The control handles Enter itself, once, while it still has the focus;
    // the move follows and counts as a Tab move (the next field's text is selected).
    void enterIsDeliveredBeforeTheMove()
    {
        Page page;
        EnterChain chain;
        chain.add(page.chain(QStringLiteral("abc")));
        QVERIFY(showActive(&page.window));
        // Gives b a text so the test can check that it is selected on arrival, as a Tab move would
        // leave it.
        page.field("b")->setText(QStringLiteral("12"));
        QList<bool> focusedWhenPressed;
        // Records whether a still had the focus each time returnPressed fired, so the list also
        // shows that it fired exactly once.
        connect(page.field("a"), &QLineEdit::returnPressed, this,
                [&] { focusedWhenPressed << page.field("a")->hasFocus(); });

        page.field("a")->setFocus();
        QTest::keyClick(page.field("a"), Qt::Key_Return);
        QCOMPARE(focusedWhenPressed, QList<bool>{true});
        QVERIFY(page.field("b")->hasFocus());
        QCOMPARE(page.field("b")->selectedText(), QStringLiteral("12"));
    }

    void editableComboAndTextBoxInTheChain()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new QComboBox;
        combo->setEditable(true);
        // NoInsert keeps Enter from adding "abc" to the item list; currentText still reports the
        // edited text.
        combo->setInsertPolicy(QComboBox::NoInsert);
        auto *memo = new QPlainTextEdit;
        auto *last = new QLineEdit;
        layout->addWidget(combo);
        layout->addWidget(memo);
        layout->addWidget(last);
        EnterChain chain;
        chain.add({combo, memo, last});
        QVERIFY(showActive(&window));

        combo->setFocus();
        QTest::keyClicks(combo, "abc");
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), memo);
        QCOMPARE(combo->currentText(), QStringLiteral("abc"));

        // The text box still takes its newline, as Enter is not removed.
        QTest::keyClicks(memo, "x");
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), last);
        // The newline shows that the text box got Enter before the focus moved on.
        QCOMPARE(memo->toPlainText(), QStringLiteral("x\n"));
    }

    // An editable box's inline completer takes its first completion on Enter
    // while the whole text is selected (as the chain leaves it on arrival).
    // Only text the user typed may be completed; a text the program put in
    // the box (the signed-in operator, a clicked row) stays as it is.
    void enterKeepsTheTextTheProgramSet_data()
    {
        QTest::addColumn<QString>("typed");    // typed into the box before, "" for none
        QTest::addColumn<QString>("programSet"); // then set by the program, "" for none
        QTest::addColumn<bool>("lastInChain");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");

        const int ret = Qt::Key_Return;
        QTest::newRow("set by the program") << "" << "张三" << false << ret << "张三";
        QTest::newRow("set by the program, keypad Enter") << "" << "张三" << false << int(Qt::Key_Enter) << "张三";
        QTest::newRow("set by the program, last of the chain") << "" << "张三" << true << ret << "张三";
        QTest::newRow("set by the program, F4") << "" << "张三" << false << int(Qt::Key_F4) << "张三";
        QTest::newRow("not in the list") << "" << "老李" << false << ret << "老李";
        // "李" completes to "李四", then the program sets "张三"; the text set later must survive
        // Enter.
        QTest::newRow("set after a typed completion") << "李" << "张三" << false << ret << "张三";
        QTest::newRow("typed completion taken") << "李" << "" << false << ret << "李四";
        // The typed lower-case "z" completes to the item "Zoe", and the item's spelling is taken.
        QTest::newRow("typed completion takes the item's case") << "z" << "" << false << ret << "Zoe";
    }

    void enterKeepsTheTextTheProgramSet()
    {
        QFETCH(QString, typed);
        QFETCH(QString, programSet);
        QFETCH(bool, lastInChain);
        QFETCH(int, key);
        QFETCH(QString, expected);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems({QStringLiteral("Anne"), QStringLiteral("李四"), QStringLiteral("张三"), QStringLiteral("Zoe")});
        auto *after = new QLineEdit;
        layout->addWidget(before);
        layout->addWidget(combo);
        layout->addWidget(after);
        EnterChain chain;
        // With the combo box last, Enter has no field to move to, yet the program's text must
        // still be kept.
        if (lastInChain)
            chain.add({before, combo});
        else
            chain.add({before, combo, after});
        QVERIFY(showActive(&window));

        if (!typed.isEmpty()) {
            combo->setFocus();
            // With items added, the editable box already shows its first item, so it is cleared
            // before typing so that only the typed text is there.
            combo->lineEdit()->clear();
            typeText(combo, typed);
        }
        if (!programSet.isEmpty())
            combo->setEditText(programSet);
        // Arriving through the chain selects the whole text, the state in which inline completion
        // would otherwise replace it.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), combo);
        QCOMPARE(combo->lineEdit()->selectedText(), combo->currentText());

        QTest::keyClick(combo, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(combo->currentText(), expected);
    }
};

REGISTER_CONTROLS_TEST(EnterChainTest)
#include "tst_EnterChain.moc"
