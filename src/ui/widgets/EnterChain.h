#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

// Enter moves the focus through a page's entry fields in a fixed order.
//
//   auto *chain = new EnterChain(page);
//   chain->add({ui->code, ui->price});                  // code -> price
//   chain->add({ui->spec, ui->count, ui->price, ui->total, ui->paid, ui->partner});
//
// Each add() links every control to the one after it; a control's last link
// wins, so branches and joins are written as several lists. When the next
// control is hidden or disabled (a panel that is not shown), its own next is
// taken instead, and so on; the last control of a list has no move.
//
// Enter (Return or keypad Enter, Shift allowed, not with Ctrl or Alt) is first
// delivered to the control as usual, so its own handling runs while it still
// has the focus (QLineEdit::returnPressed and editingFinished, an editable
// combo box's activated(), a newline in a text box); then the focus moves to the next
// control with Qt::TabFocusReason (a line edit selects its text, and the move
// counts as a field exit for FieldExitWatcher). The key is not delivered twice
// and does not travel on to the parent after the move, so a dialog's default
// button is not pressed by an Enter that moved the focus.
//
// Enter never changes a box's text: an editable box's inline completer may
// complete only what the user typed, never a text the program set.
//
// While a combo box's list is open, Enter belongs to the list (it picks or
// closes it); the next Enter moves.
class EnterChain : public QObject
{
    Q_OBJECT
public:
    explicit EnterChain(QObject *parent = nullptr);

    void add(std::initializer_list<QWidget *> controls);
    void add(const QList<QWidget *> &controls);

    // The control Enter in `from` moves to, after skipping hidden and disabled
    // ones; nullptr when there is none.
    QWidget *next(QWidget *from) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QWidget *, QPointer<QWidget>> m_next;
    QSet<QObject *> m_watched;
    bool m_delivering = false;
};
