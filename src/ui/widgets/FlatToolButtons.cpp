/*
 * Listens to every object's events through one filter installed on the application. When a menu
 * hides, on the next turn of the event loop, it clears the hover and pressed state of each tool
 * button the pointer is no longer over.
 */
#include "FlatToolButtons.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

FlatToolButtons::FlatToolButtons(QObject *parent)
    : QObject(parent)
{
}

void FlatToolButtons::install()
{
    // Parented to the application, so the filter lives as long as the application does.
    qApp->installEventFilter(new FlatToolButtons(qApp));
}

bool FlatToolButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && qobject_cast<QMenu *>(watched))
        // After the menu's own clean-up, which may still touch its button.
        QTimer::singleShot(0, this, &FlatToolButtons::settle);
    return false;
}

void FlatToolButtons::settle()
{
    const QPoint pointer = QCursor::pos();
    for (QWidget *w : QApplication::allWidgets()) {
        auto *button = qobject_cast<QToolButton *>(w);
        if (!button || !button->testAttribute(Qt::WA_UnderMouse))
            continue;
        // A button still visible under the pointer keeps its hover; a hidden button loses it
        // wherever the pointer is.
        if (button->isVisible() && button->rect().contains(button->mapFromGlobal(pointer)))
            continue;
        button->setAttribute(Qt::WA_UnderMouse, false);
        button->setDown(false);
        button->update();
    }
}
