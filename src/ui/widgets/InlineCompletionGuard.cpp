/*
 * An application-wide event filter that, before Enter, Return or F4 reaches a line edit or
 * editable combo box, clears a selection that the inline completer would otherwise replace with a
 * completion the shown text did not come from.
 */
#include "InlineCompletionGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

InlineCompletionGuard::InlineCompletionGuard(QObject *parent)
    : QObject(parent)
{
}

InlineCompletionGuard *InlineCompletionGuard::install()
{
    auto *guard = new InlineCompletionGuard(qApp);
    qApp->installEventFilter(guard);
    return guard;
}

void InlineCompletionGuard::keepTextNotCompleted(QWidget *control)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->isEditable() ? combo->lineEdit() : nullptr;
    if (!edit || !edit->hasSelectedText())
        return;
    const QCompleter *completer = edit->completer();
    if (!completer || completer->completionMode() != QCompleter::InlineCompletion)
        return;
    // Typed text shows its completion already (in the typed letter case).
    if (edit->text().compare(completer->currentCompletion(), Qt::CaseInsensitive) != 0)
        edit->deselect();
}

bool InlineCompletionGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4)
        keepTextNotCompleted(static_cast<QWidget *>(watched));
    // Always false: the key press still reaches the control, with only its selection possibly
    // changed.
    return false;
}
