#include "KeyDispatcher.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>

FunctionKeyDispatcher::FunctionKeyDispatcher(QObject *parent)
    : QObject(parent)
{
}

void FunctionKeyDispatcher::bind(int key, Command command)
{
    m_commands.insert(key, std::move(command));
}

void FunctionKeyDispatcher::bind(int key, QAbstractButton *button)
{
    // QAbstractButton::click() does nothing while the button is disabled; the
    // key must run the command anyway, so the signal is raised directly.
    bind(key, [button] { emit button->clicked(false); });
}

void FunctionKeyDispatcher::bind(int key, QAction *action)
{
    bind(key, [action] { emit action->triggered(false); });
}

void FunctionKeyDispatcher::attach(QWidget *control)
{
    if (!control || m_watched.contains(control))
        return;
    m_watched.insert(control, false);
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this](QObject *gone) { m_watched.remove(gone); });
    watchLists(control);
}

void FunctionKeyDispatcher::attach(std::initializer_list<QWidget *> controls)
{
    for (QWidget *control : controls)
        attach(control);
}

// An open list takes the keyboard, and its owner forwards keys to the combo box
// by calling event() directly, past any filter on the box: the lists are
// watched themselves. A completion list can be added after attach(), so this
// runs again each time the box gets the focus.
void FunctionKeyDispatcher::watchLists(QWidget *control)
{
    auto *box = qobject_cast<QComboBox *>(control);
    if (!box)
        return;
    QList<QWidget *> lists{box->view()};
    for (QCompleter *completer : box->findChildren<QCompleter *>()) {
        if (completer->completionMode() != QCompleter::InlineCompletion)
            lists.append(completer->popup());
    }
    for (QWidget *list : lists) {
        if (!list || m_watched.contains(list))
            continue;
        m_watched.insert(list, true);
        list->installEventFilter(this);
        connect(list, &QObject::destroyed, this, [this](QObject *gone) { m_watched.remove(gone); });
    }
}

bool FunctionKeyDispatcher::dispatch(int key)
{
    const auto command = m_commands.constFind(key);
    if (command == m_commands.constEnd() || !*command)
        return false;
    // A copy: the command may rebind keys or delete this dispatcher's page.
    const Command run = *command;
    run();
    return true;
}

bool FunctionKeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *control = qobject_cast<QWidget *>(watched); control && !m_watched.value(watched))
            watchLists(control);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool fromList = m_watched.value(watched);
        if (!(fromList && key == Qt::Key_Escape))
            dispatch(key);
    }
    return false;
}
