#pragma once
#include <QHash>
#include <QObject>
#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

// The function keys of one page or panel: a table of key -> command, fed by
// the key presses of every control bound to it.
//
//   auto *keys = new FunctionKeyDispatcher(page);
//   keys->bind(Qt::Key_F2, ui->addButton);        // runs the button's clicked() handlers
//   keys->bind(Qt::Key_F5, [this] { openQuery(); });
//   keys->attach({ui->nameBox, ui->amountEdit, ui->grid});
//
// - Modifiers are not looked at: Shift+F2, Ctrl+F2 and Alt+F2 all run F2.
// - A bound button's command runs even while the button is disabled; commands
//   make their own checks. For a button this emits its clicked(false) signal
//   directly, so page handlers must be connected to clicked(), not pressed()
//   or released(); for an action it emits triggered(false).
// - The key is not consumed: after the command the control still gets it
//   (F4 in a combo box also drops its list, as it always does).
// - Keys reach the dispatcher from inside a bound control too: the line edit
//   of an editable combo box, the open completion list or drop-down list of a
//   combo box, and the cell editor of an item view. While such a list is open,
//   Esc only closes the list and is not dispatched.
// - Keys bound as application shortcuts (QAction::setShortcut) never arrive
//   as key presses; pages must not give their function keys shortcuts.
class FunctionKeyDispatcher : public QObject
{
    Q_OBJECT
public:
    using Command = std::function<void()>;

    explicit FunctionKeyDispatcher(QObject *parent = nullptr);

    // key is a Qt::Key (Qt::Key_F2 ... Qt::Key_F12, Qt::Key_Escape). A later
    // bind of the same key replaces the earlier one.
    void bind(int key, Command command);
    void bind(int key, QAbstractButton *button);
    void bind(int key, QAction *action);

    // Passes the key presses of these controls to this dispatcher.
    void attach(QWidget *control);
    void attach(std::initializer_list<QWidget *> controls);

    // Runs the command of key (modifiers already stripped); false when the key
    // has none. attach() calls it for every key press.
    bool dispatch(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchLists(QWidget *control);

    QHash<int, Command> m_commands;
    QHash<QObject *, bool> m_watched; // object -> is a popup list
};
