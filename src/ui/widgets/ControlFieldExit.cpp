#include "ControlFieldExit.h"

#include <QFocusEvent>
#include <QWidget>

FieldExitWatcher *FieldExitWatcher::of(QWidget *field)
{
    if (auto *existing = field->findChild<FieldExitWatcher *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Re-installing moves the filter ahead of those installed since.
        field->installEventFilter(existing);
        return existing;
    }
    return new FieldExitWatcher(field);
}

FieldExitWatcher::FieldExitWatcher(QWidget *field)
    : QObject(field)
{
    field->installEventFilter(this);
}

bool FieldExitWatcher::countsAsMove(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

bool FieldExitWatcher::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    if (!countsAsMove(static_cast<QFocusEvent *>(event)->reason()))
        return false;
    if (event->type() == QEvent::FocusIn)
        emit entered();
    else
        emit exited();
    return false;
}
