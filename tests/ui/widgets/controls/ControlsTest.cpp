/*
 * Keeps the test registry and sends input-method commits, as a Chinese input method does.
 */
#include "ControlsTest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

// A function-local static is built on first use, whichever file's registration runs first.
std::vector<ControlsTestFactory> &controlsTests()
{
    static std::vector<ControlsTestFactory> tests;
    return tests;
}



void commitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}
