/*
 * Tests ItemInlineCompletion on an editable combo box with the items "Amy", "BOB" and "Bobby". A
 * text the program set stays as it is, even beside an item that differs only in case. A typed
 * start is completed inline and takes the item's spelling when the box is left. Text typed in full
 * in another case stays, and Backspace removes the offered completion. Each case is repeated for
 * leaving by Enter, F4 and a click on another field.
 */
#include "ControlsTest.h"
#include "ItemInlineCompletion.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

class ItemInlineCompletionTest : public QObject
{
    Q_OBJECT

private slots:
    // What the box holds after a text, typed keys, and how it is left.
    void typedAndLeft_data()
    {
        QTest::addColumn<QString>("set");   // set by the program first
        QTest::addColumn<QString>("typed"); // then typed at its end (\b: Backspace)
        QTest::addColumn<QString>("shown"); // while the box is still focused
        QTest::addColumn<QString>("leave"); // Enter, F4, click elsewhere
        QTest::addColumn<QString>("kept");

        // addRow fills %s with the way of leaving, so each case yields three rows.
        for (const char *leave : {"Enter", "F4", "click"}) {
            QTest::addRow("program's Bob beside listed BOB, %s", leave) << "Bob" << "" << "Bob" << leave << "Bob";
            // The typed "b" is shown followed by the rest of "BOB" ("bOB"), and leaving the box
            // turns it into "BOB".
            QTest::addRow("typed start completes as listed, %s", leave) << "" << "b" << "bOB" << leave << "BOB";
            QTest::addRow("typed whole in another case stays, %s", leave) << "" << "amy" << "amy" << leave << "amy";
            QTest::addRow("Backspace takes the completion away, %s", leave) << "" << "am\b" << "am" << leave << "am";
            QTest::addRow("no item starts so, %s", leave) << "" << "zz" << "zz" << leave << "zz";
        }
    }

    void typedAndLeft()
    {
        QFETCH(QString, set);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, leave);
        QFETCH(QString, kept);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QComboBox;
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems({QStringLiteral("Amy"), QStringLiteral("BOB"), QStringLiteral("Bobby")});
        auto *other = new QLineEdit;
        layout->addWidget(box);
        layout->addWidget(other);
        ItemInlineCompletion::install(box);
        QVERIFY(showActive(&window));
        box->setFocus();
        // The program's text is set after the focus, so it counts as set by the program, not
        // typed.
        box->setEditText(set);
        for (QChar c : typed) {
            // A '\b' in the data stands for one Backspace key press.
            if (c == QLatin1Char('\b'))
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                typeText(box, QString(c));
        }
        QCOMPARE(box->currentText(), shown);
        if (leave == QLatin1String("click"))
            QTest::mouseClick(other, Qt::LeftButton);
        else
            QTest::keyClick(box, leave == QLatin1String("F4") ? Qt::Key_F4 : Qt::Key_Return);
        QCOMPARE(box->currentText(), kept);
    }
};

REGISTER_CONTROLS_TEST(ItemInlineCompletionTest)
#include "tst_ItemInlineCompletion.moc"
