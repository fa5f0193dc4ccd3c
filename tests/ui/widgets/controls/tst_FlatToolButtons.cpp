/*
 * Checks that FlatToolButtons, installed once for all rows in initTestCase, settles the hover
 * state of an auto-raise tool button after its drop-down menu hides. The test forces WA_UnderMouse
 * on, opens the menu, moves the pointer onto the button or away from it, hides the menu, and
 * expects the attribute to match where the pointer is. The button must not be left pressed.
 */
#include "ControlsTest.h"
#include "FlatToolButtons.h"

#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// A flat tool button whose drop-down closed while the pointer was elsewhere
// loses its hover frame; one still under the pointer keeps it.
class FlatToolButtonsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FlatToolButtons::install(); }

    void hoverEndsWithTheMenu_data()
    {
        QTest::addColumn<bool>("pointerOnButton");
        QTest::newRow("pointer elsewhere") << false;
        QTest::newRow("pointer on the button") << true;
    }
    void hoverEndsWithTheMenu()
    {
        QFETCH(bool, pointerOnButton);
        QWidget window;
        window.resize(300, 200);
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QToolButton;
        button->setText(QStringLiteral("采购进货"));
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto *menu = new QMenu(button);
        menu->addAction(QStringLiteral("采购退货"));
        button->setMenu(menu);
        layout->addWidget(button);
        layout->addStretch();
        QVERIFY(showActive(&window));

        // What the hover left behind when the drop-down opened.
        button->setAttribute(Qt::WA_UnderMouse, true);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QPoint pointer = pointerOnButton ? button->mapToGlobal(button->rect().center())
                                               : window.mapToGlobal(QPoint(280, 190));
        QCursor::setPos(pointer);
        // QTRY waits until the platform reports the new pointer position before the menu is
        // hidden.
        QTRY_COMPARE(QCursor::pos(), pointer);
        menu->hide();
        QTRY_COMPARE(button->testAttribute(Qt::WA_UnderMouse), pointerOnButton);
        QVERIFY(!button->isDown());
    }
};

REGISTER_CONTROLS_TEST(FlatToolButtonsTest)

#include "tst_FlatToolButtons.moc"
