#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void fitOnScreen(QWidget *window, const QWidget *over)
{
    const QScreen *screen = over ? over->screen() : window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The frame the window manager added last time (none before the first show).
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize room = free.size() - frame;
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    window->resize(size);
    QRect placed(QPoint(0, 0), size + frame);
    placed.moveCenter(over ? over->frameGeometry().center() : free.center());
    // Whole on the screen, also when over stands near its edge.
    placed.moveLeft(qBound(free.left(), placed.left(), qMax(free.left(), free.right() + 1 - placed.width())));
    placed.moveTop(qBound(free.top(), placed.top(), qMax(free.top(), free.bottom() + 1 - placed.height())));
    window->move(placed.topLeft());
}

}
