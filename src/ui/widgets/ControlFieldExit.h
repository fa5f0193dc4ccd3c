#pragma once
#include <QObject>

class QWidget;

// A field's enter and exit events as the pages mean them: the focus moving
// into or out of the field within its own window.
//
//   connect(FieldExitWatcher::of(ui->codeBox), &FieldExitWatcher::exited, this, &Page::checkCode);
//
// Focus moves by Tab, Backtab, mouse, shortcut or code (Other) count. Another
// window taking the focus (ActiveWindowFocusReason) and a popup or menu
// opening over the field (PopupFocusReason, MenuBarFocusReason) are no exit;
// the focus coming back from those is no enter either, so a field left for a
// lookup window stays entered until the user moves on inside the page.
//
// A focus the program itself puts into the field (focusAsEntered) is an
// enter, also when the window is not active yet (right after sign-in, or while
// a question box is closing): the focus then arrives only when the window is
// activated, and that arrival counts once.
class FieldExitWatcher : public QObject
{
    Q_OBJECT
public:
    // The watcher of field, created on first use and owned by field. Each call
    // puts the watcher ahead of event filters installed on field since, so a
    // filter that eats focus events (QCompleter does while its list is open)
    // cannot hide them from it.
    static FieldExitWatcher *of(QWidget *field);

    // Whether a focus change for this reason is an enter or exit.
    static bool countsAsMove(Qt::FocusReason reason);

    // Puts the focus into field as an enter of it: at once when the field
    // already has it or its window is active, else when the window next
    // gives it the focus.
    static void focusAsEntered(QWidget *field);

signals:
    void entered();
    void exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FieldExitWatcher(QWidget *field);

    QWidget *m_field;
    // The program put the focus here while the window was inactive.
    bool m_enterPending = false;
};
