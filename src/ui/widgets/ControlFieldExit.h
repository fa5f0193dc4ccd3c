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

signals:
    void entered();
    void exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FieldExitWatcher(QWidget *field);
};
