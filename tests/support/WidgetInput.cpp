/*
 * Shows and activates a window then waits through QTest, and types text one character at a time.
 */
#include "WidgetInput.h"

#include <QTest>
#include <QWidget>

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Characters 0x20 to 0x7e go as key clicks; anything else, a newline or a Chinese
        // character alike, goes as an unknown key carrying the text.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
