/*
 * Turns a widget's focus events into entered and exited signals, through an event filter owned by
 * the widget. Only focus moves whose reason countsAsMove accepts are reported. focusAsEntered and
 * the filter share m_enterPending: it is set when the program focuses a field in an inactive
 * window, so that the later focus-in with a non-counting reason (the window's activation) is
 * reported once as an enter. Any focus-in clears the flag.
 */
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
    , m_field(field)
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

void FieldExitWatcher::focusAsEntered(QWidget *field)
{
    FieldExitWatcher *watcher = of(field);
    if (field->hasFocus()) {
        watcher->m_enterPending = false;
        emit watcher->entered();
        return;
    }
    // Inactive window: setFocus only notes the field as the window's focus
    // widget, and the focus-in comes with ActiveWindowFocusReason later.
    watcher->m_enterPending = true;
    field->setFocus(Qt::OtherFocusReason);
}

bool FieldExitWatcher::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    // The flag is read before a focus-in clears it, so a focus-in for a reason that does not count
    // can still tell whether it was awaited.
    const bool pending = m_enterPending;
    if (event->type() == QEvent::FocusIn)
        m_enterPending = false;
    if (!countsAsMove(static_cast<QFocusEvent *>(event)->reason())) {
        if (pending && event->type() == QEvent::FocusIn)
            emit entered();
        return false;
    }
    m_enterPending = false;
    if (event->type() == QEvent::FocusIn)
        emit entered();
    else
        emit exited();
    // The filter only listens: it returns false in every case, so the field and later filters
    // still get each focus event.
    return false;
}
