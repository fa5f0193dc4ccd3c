#include "EnterChain.h"

#include "InlineCompletionGuard.h"

#include <QComboBox>
#include <QLineEdit>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>
#include <QWidget>

namespace {

// Stops one key event at the parent of the control it was sent to, so that
// it is delivered to the control (and its filters) but travels no further.
class StopAtParent : public QObject
{
public:
    explicit StopAtParent(const QEvent *event) : m_event(event) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event != m_event)
            return false;
        event->accept();
        return true;
    }

private:
    const QEvent *m_event;
};

} // namespace

EnterChain::EnterChain(QObject *parent)
    : QObject(parent)
{
}

void EnterChain::add(std::initializer_list<QWidget *> controls)
{
    add(QList<QWidget *>(controls));
}

void EnterChain::add(const QList<QWidget *> &controls)
{
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget *control = controls.at(i);
        // The last control is watched too: Enter there moves nowhere but
        // must not complete its text either.
        if (!m_watched.contains(control)) {
            m_watched.insert(control);
            control->installEventFilter(this);
            connect(control, &QObject::destroyed, this, [this](QObject *gone) {
                m_watched.remove(gone);
                m_next.remove(static_cast<QWidget *>(gone));
            });
        }
        if (i + 1 < controls.size())
            m_next.insert(control, controls.at(i + 1));
    }
}

QWidget *EnterChain::next(QWidget *from) const
{
    QSet<QWidget *> seen{from};
    QWidget *candidate = m_next.value(from);
    while (candidate && !seen.contains(candidate)) {
        if (candidate->isVisible() && candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus)
            return candidate;
        seen.insert(candidate);
        candidate = m_next.value(candidate);
    }
    return nullptr;
}

bool EnterChain::eventFilter(QObject *watched, QEvent *event)
{
    if (m_delivering || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *control = static_cast<QWidget *>(watched);
    if (key->key() == Qt::Key_F4)
        InlineCompletionGuard::keepTextNotCompleted(control);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;

    InlineCompletionGuard::keepTextNotCompleted(control);
    QPointer<QWidget> target = next(control);
    if (!target)
        return false;

    // Deliver first, to the other filters and the control, then move.
    StopAtParent stop(event);
    QPointer<QWidget> parent = control->isWindow() ? nullptr : control->parentWidget();
    if (parent)
        parent->installEventFilter(&stop);
    m_delivering = true;
    QCoreApplication::sendEvent(control, event);
    m_delivering = false;
    if (parent)
        parent->removeEventFilter(&stop);
    if (target && target->isVisible() && target->isEnabled()) {
        target->setFocus(Qt::TabFocusReason);
        // Typing replaces what the field held, also where the platform does
        // not select on a focus move (no window manager, a focus delayed
        // until the window is active).
        QLineEdit *edit = qobject_cast<QLineEdit *>(target);
        if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->isEditable())
            edit = combo->lineEdit();
        if (edit)
            edit->selectAll();
    }
    event->accept();
    return true;
}
